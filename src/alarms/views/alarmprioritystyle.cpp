/*
 * Turns an alarm priority into a colour, a translated letter, a translated name or a drawn icon,
 * and keeps no state. icon() picks its shape in its own switch, then takes the fill from colour()
 * and the text on top from letter(). A value outside the three priorities passes through each
 * switch and gives an invalid colour, an empty string or a blank icon.
 */
#include "alarms/views/alarmprioritystyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QColor AlarmPriorityStyle::colour(AlarmTransition::Priority priority)
{
    switch (priority) {
    case AlarmTransition::High:
        return QColor(210, 0, 0);
    case AlarmTransition::Medium:
        return QColor(240, 160, 0);
    case AlarmTransition::Low:
        return QColor(120, 80, 200);
    }
    return QColor();
}

QString AlarmPriorityStyle::letter(AlarmTransition::Priority priority)
{
    switch (priority) {
    case AlarmTransition::High:
        return tr("H");
    case AlarmTransition::Medium:
        return tr("M");
    case AlarmTransition::Low:
        return tr("L");
    }
    return QString();
}

QString AlarmPriorityStyle::name(AlarmTransition::Priority priority)
{
    switch (priority) {
    case AlarmTransition::High:
        return tr("High");
    case AlarmTransition::Medium:
        return tr("Medium");
    case AlarmTransition::Low:
        return tr("Low");
    }
    return QString();
}

QIcon AlarmPriorityStyle::icon(AlarmTransition::Priority priority, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side keeps the 1-pixel outline inside the pixmap: size 16 gives a
    // box from 0.5 to 15.5.
    const QRectF box(0.5, 0.5, size - 1, size - 1);
    QPainterPath shape;
    switch (priority) {
    case AlarmTransition::High:
        shape.moveTo(box.center().x(), box.top());
        shape.lineTo(box.bottomRight());
        shape.lineTo(box.bottomLeft());
        shape.closeSubpath();
        break;
    case AlarmTransition::Medium:
        shape.moveTo(box.center().x(), box.top());
        shape.lineTo(box.right(), box.center().y());
        shape.lineTo(box.center().x(), box.bottom());
        shape.lineTo(box.left(), box.center().y());
        shape.closeSubpath();
        break;
    case AlarmTransition::Low:
        shape.addEllipse(box);
        break;
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(colour(priority));
    p.drawPath(shape);
    QFont font = p.font();
    // Size 16 gives 8-pixel text; below size 12 the floor of 6 takes over.
    font.setPixelSize(std::max(6, size / 2));
    font.setBold(true);
    p.setFont(font);
    p.setPen(priority == AlarmTransition::Medium ? Qt::black : Qt::white);
    // The triangle's room is low down.
    const QRectF room = priority == AlarmTransition::High ? box.adjusted(0, size / 4.0, 0, 0) : box;
    // At size 16 High's room starts 4 pixels lower, which moves the centred letter down by 2.
    p.drawText(room, Qt::AlignCenter, letter(priority));
    // The painter must let go of the pixmap before the icon takes it.
    p.end();
    return QIcon(pixmap);
}
