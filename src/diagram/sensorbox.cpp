/*
 * Draws a sensor as a rounded box, and a fill text below a valve. Both painters convert a world
 * centre and half sizes to a canvas rectangle, so the mapping must be set beforehand, and both
 * save and restore the painter to keep the caller's pen and brush.
 */
#include "diagram/sensorbox.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include "diagram/chcoord.h"

namespace {

QRectF screenRect(const ChCoord &coord, double x, double y, double halfW, double halfH)
{
    // A negative span would turn the rectangle inside out; normalized() keeps its sides positive
    // for the corner radius and the text.
    return QRectF(coord.toScreenX(x - halfW), coord.toScreenY(y + halfH),
                  coord.toScreenDX(2 * halfW), -coord.toScreenDY(2 * halfH))
        .normalized();
}

} // namespace

QColor SensorBox::colorOf(Tone tone)
{
    switch (tone) {
    case Calm:
        return QColor(0x60, 0x68, 0x70);
    case Warning:
        return QColor(0xd0, 0x90, 0x00);
    case Alarm:
        return QColor(0xd0, 0x20, 0x20);
    case Stale:
        break;
    }
    // Stale leaves the switch to end here, as would a value outside the enum.
    return QColor(0xa0, 0xa0, 0xa0);
}

void SensorBox::paint(QPainter *painter, ChCoord &coord, const Look &look)
{
    const QRectF rect = screenRect(coord, look.x, look.y, look.halfW, look.halfH);
    painter->save();
    QPen pen(colorOf(look.tone), look.tone == Calm || look.tone == Stale ? 1 : 3);
    if (look.tone == Stale)
        pen.setStyle(Qt::DashLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A quarter of the shorter side: a box of 80 by 40 gets a radius of 10.
    const double corner = qMin(rect.width(), rect.height()) / 4;
    painter->drawRoundedRect(rect, corner, corner);
    painter->setPen(look.tone == Calm ? QColor(Qt::black) : colorOf(look.tone));
    // A flat box reads best on one line.
    const QChar between = rect.width() > 3 * rect.height() ? QLatin1Char(' ') : QLatin1Char('\n');
    coord.drawFittedText(painter, rect.adjusted(2, 1, -2, -1), QFont(), Qt::AlignCenter, 1,
                         look.name + between + look.text);
    painter->restore();
}

void SensorBox::paintFill(QPainter *painter, ChCoord &coord, int x, int y, int halfH,
                          const QString &text)
{
    // With y 100 and halfH 10 the centre is 80 and the text spans 70 to 90, directly below the
    // valve's lower edge at 90.
    const QRectF rect = screenRect(coord, x, y - 2 * halfH, 3 * halfH, halfH);
    painter->save();
    painter->setPen(QColor(Qt::black));
    coord.drawFittedText(painter, rect, QFont(), Qt::AlignCenter, 1, text);
    painter->restore();
}
