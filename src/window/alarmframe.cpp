#include "window/alarmframe.h"

#include <QEvent>
#include <QPainter>
#include <QPen>

AlarmFrame::AlarmFrame(QWidget *panel) : QWidget(panel)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(panel->rect());
    panel->installEventFilter(this);
    hide();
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
    QPen pen(QColor(255, 0, 0), width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
}
