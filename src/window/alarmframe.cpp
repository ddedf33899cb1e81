/*
 * Draws an overlay on a panel, as a child widget kept at the panel's full size by an event filter.
 * The setters only store the state and ask for a repaint; paintEvent then chooses between the
 * priority border with its mark and the greyed sheet. Showing, hiding and raising the frame is
 * left to its user.
 */
#include "window/alarmframe.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QStyle>

#include "alarms/views/alarmprioritystyle.h"

// Being transparent for the mouse also makes childAt() pass over the frame, so that markPlace
// finds the panel's own children beneath it. The frame starts hidden.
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
    // The setters are called again at every blink, so an unchanged value must not cause a repaint.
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

namespace {

// High solid, Medium dashed, Low dotted: told apart without the colour too.
Qt::PenStyle lineOf(AlarmTransition::Priority priority)
{
    switch (priority) {
    case AlarmTransition::High:
        return Qt::SolidLine;
    case AlarmTransition::Medium:
        return Qt::DashLine;
    case AlarmTransition::Low:
        return Qt::DotLine;
    }
    return Qt::SolidLine;
}

// A label covers only where its text stands.
bool showsSomething(const QWidget *panel, const QPoint &point)
{
    const QWidget *child = panel->childAt(point);
    if (const auto *label = qobject_cast<const QLabel *>(child)) {
        const QSize size = label->fontMetrics().size(0, label->text());
        const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size,
                                               label->contentsRect());
        return text.contains(label->mapFrom(panel, point));
    }
    return qobject_cast<const QAbstractButton *>(child) || qobject_cast<const QLineEdit *>(child);
}

} // namespace

// The first corner or edge of the panel where the mark hides no text or button.
QPoint AlarmFrame::markPlace() const
{
    const QWidget *panel = parentWidget();
    // Here width is the border's constant 3, which hides QWidget::width(); the widget's own size
    // comes from rect(). On a 200 by 100 panel inner is 4, right 181, bottom 81 and middle 93.
    const int inner = width + 1;
    const int right = rect().right() - inner - markSize;
    const int bottom = rect().bottom() - inner - markSize;
    const int middle = (rect().width() - markSize) / 2;
    const QList<QPoint> places{{inner, inner},  {middle, inner}, {right, inner},
                               {inner, bottom}, {right, bottom}, {middle, bottom}};
    for (const QPoint &place : places) {
        const QRect mark(place, QSize(markSize, markSize));
        bool free = true;
        for (const QPoint &point : {mark.topLeft(), mark.topRight(), mark.bottomLeft(),
                                    mark.bottomRight(), mark.center()})
            free = free && !showsSomething(panel, point);
        if (free)
            return place;
    }
    // With every place taken, the mark goes to the top right corner regardless.
    return places.at(2);
}

bool AlarmFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The panel must still handle its own events.
    return false;
}

void AlarmFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (outOfService) {
        paintOutOfService(painter);
        return;
    }
    QPen pen(AlarmPriorityStyle::colour(priority), width, lineOf(priority));
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // The pen is centred on its path, so insetting by half its width, 1.5, keeps the whole line
    // inside the widget. Dividing by 2.0 avoids integer division, which would give 1.
    painter.drawRect(QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
    // Never the colour alone: the priority's shape and letter too.
    painter.drawPixmap(markPlace(), AlarmPriorityStyle::icon(priority, markSize).pixmap(markSize));
}

// Greyed, its values still readable, with the words across the middle.
void AlarmFrame::paintOutOfService(QPainter &painter)
{
    const QColor grey(110, 110, 110);
    painter.fillRect(rect(), QColor(160, 160, 160, 90));
    QPen pen(grey, width, Qt::DashLine);
    painter.setPen(pen);
    painter.drawRect(QRectF(rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
    const QString text = tr("Out of service");
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    // Measured after the bold font is set, or the box would be too narrow. The bounding rectangle
    // is relative to the text's baseline, so it is moved to the centre afterwards.
    QRect placed = painter.fontMetrics().boundingRect(text).adjusted(-6, -2, 6, 2);
    placed.moveCenter(rect().center());
    painter.fillRect(placed, grey);
    painter.setPen(Qt::white);
    painter.drawText(placed, Qt::AlignCenter, text);
}
