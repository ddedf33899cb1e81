#include "diagram/chcoord.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>

ChCoord::ChCoord() = default;

bool ChCoord::Measure::operator==(const Measure &other) const
{
    return dpiX == other.dpiX && dpiY == other.dpiY && flags == other.flags &&
           direction == other.direction && text == other.text && font == other.font;
}

size_t qHash(const ChCoord::Measure &m, size_t seed = 0)
{
    return qHashMulti(seed, m.text, m.flags, m.dpiX, m.dpiY, m.direction, m.font);
}

QRectF ChCoord::naturalRect(QPainter *painter, const QFont &font, int flags, const QString &text)
{
    const QPaintDevice *device = painter->device();
    // A transformed painter or an unknown device is measured every time.
    if (!device || painter->worldTransform().type() != QTransform::TxNone) {
        painter->setFont(font);
        return painter->boundingRect(QRectF(0, 0, 1000, 1000), flags, text);
    }
    const Measure key{font,  device->logicalDpiX(),           device->logicalDpiY(),
                      flags, int(painter->layoutDirection()), text};
    const auto found = measured.constFind(key);
    if (found != measured.constEnd())
        return found.value();
    painter->setFont(font);
    const QRectF natural = painter->boundingRect(QRectF(0, 0, 1000, 1000), flags, text);
    if (measured.size() >= measuredLimit)
        measured.clear();
    measured.insert(key, natural);
    return natural;
}

void ChCoord::setScreen(double x0, double y0, double x1, double y1)
{
    screenX0 = x0;
    screenY0 = y0;
    screenX1 = x1;
    screenY1 = y1;
}

void ChCoord::setWorld(double x0, double y0, double x1, double y1)
{
    worldX0 = x0;
    worldY0 = y0;
    worldX1 = x1;
    worldY1 = y1;
}

double ChCoord::toScreenX(double x) const
{
    return (screenX1 - screenX0) / (worldX1 - worldX0) * (x - worldX0) + screenX0;
}

double ChCoord::toScreenY(double y) const
{
    return screenY1 - (y - worldY0) * (screenY1 - screenY0) / (worldY1 - worldY0);
}

double ChCoord::toScreenDX(double dx) const
{
    return (screenX1 - screenX0) / (worldX1 - worldX0) * dx;
}

double ChCoord::toScreenDY(double dy) const
{
    return -(screenY1 - screenY0) / (worldY1 - worldY0) * dy;
}

double ChCoord::toWorldX(double sx) const
{
    return (worldX1 - worldX0) / (screenX1 - screenX0) * (sx - screenX0) + worldX0;
}

double ChCoord::toWorldY(double sy) const
{
    return (screenY1 - sy) * (worldY1 - worldY0) / (screenY1 - screenY0) + worldY0;
}

void ChCoord::drawFittedText(QPainter *painter, const QRectF &rect, QFont font, int flags, int fit,
                             QString text)
{
    const double pointSize = font.pointSizeF();
    if (fit == 1) {
        // Measure with the font being scaled, not whatever the painter held.
        const QRectF natural = naturalRect(painter, font, flags, text);
        const double ratioX = rect.width() != 0 ? std::abs(natural.width() / rect.width()) : 1;
        const double ratioY = rect.height() != 0 ? std::abs(natural.height() / rect.height()) : 1;
        const double divisor = (ratioX == 0 && ratioY == 0) ? 1 : std::max(ratioX, ratioY);
        // A box far larger than any screen would take the size past an int.
        const double size = std::min(std::max(1.0, pointSize / divisor),
                                     static_cast<double>(std::numeric_limits<int>::max()));
        font.setPointSize(static_cast<int>(size));
    }
    painter->setFont(font);
    painter->drawText(rect, flags, text);
    font.setPointSizeF(pointSize);
    painter->setFont(font);
}
