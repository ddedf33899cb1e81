#include "window/alarmframe.h"

#include <QEvent>
#include <QPainter>
#include <QPen>

#include "alarms/views/alarmprioritystyle.h"

AlarmFrame::AlarmFrame(QWidget *panel) : QWidget(panel)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(panel->rect());
    panel->installEventFilter(this);
    hide();
}

void AlarmFrame::setPriority(AlarmTransition::Priority shown)
{
    if (priority == shown)
        return;
    priority = shown;
    update();
}

void AlarmFrame::setOutOfService(bool out)
{
    if (outOfService == out)
        return;
    outOfService = out;
    update();
}

bool AlarmFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

void AlarmFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (outOfService) {
        paintOutOfService(painter);
        return;
    }
    QPen pen(AlarmPriorityStyle::colour(priority), width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
    // Never the colour alone: the priority's shape and letter too.
    const QPoint corner(rect().right() - width - markSize, width + 1);
    painter.drawPixmap(corner, AlarmPriorityStyle::icon(priority, markSize).pixmap(markSize));
}

void AlarmFrame::paintOutOfService(QPainter &painter)
{
    QPen pen(QColor(110, 110, 110), width, Qt::DashLine);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
    const QString text = tr("Out of service");
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    const QRect label = painter.fontMetrics().boundingRect(text).adjusted(-4, -1, 4, 1);
    const QRect placed(QPoint((width * 2), width + 1), label.size());
    painter.fillRect(placed, QColor(110, 110, 110));
    painter.setPen(Qt::white);
    painter.drawText(placed, Qt::AlignCenter, text);
}
