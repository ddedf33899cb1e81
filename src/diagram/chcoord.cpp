/*
 * Converts between world and screen coordinates and draws text scaled to fit a box. The ranges
 * given to setScreen() and setWorld() must not be empty, as the conversions divide by them.
 * drawFittedText() either finds or builds a kept label and draws that, or fits the font and calls
 * drawText(). Both ways take the font from fittedFont(), which gets the text's natural size
 * through the cache in naturalRect().
 */
#include "diagram/chcoord.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QTextLayout>

ChCoord::ChCoord() = default;

ChCoord::~ChCoord() = default;

void ChCoord::setKeepLabelLayouts(bool keep)
{
    keepLabelLayouts = keep;
    // Both generations go, so a switch in either direction starts with no labels.
    labels.clear();
    olderLabels.clear();
}

// A field added to Measure must be compared here, or entries that differ in it are taken for one
// another. The hash may cover fewer fields than this, but never more.
bool ChCoord::Measure::operator==(const Measure &other) const
{
    return dpiX == other.dpiX && dpiY == other.dpiY && flags == other.flags &&
           direction == other.direction && boxWidth == other.boxWidth &&
           boxHeight == other.boxHeight && fit == other.fit && text == other.text &&
           font == other.font;
}

size_t qHash(const ChCoord::Measure &m, size_t seed = 0)
{
    return qHashMulti(seed, m.text, m.flags, m.dpiX, m.dpiY, m.direction, m.boxWidth, m.boxHeight,
                      m.fit, m.font);
}

QRectF ChCoord::naturalRect(QPainter *painter, const QFont &font, int flags, const QString &text)
{
    const QPaintDevice *device = painter->device();
    // A transformed painter or an unknown device is measured every time.
    if (!device || painter->worldTransform().type() != QTransform::TxNone) {
        painter->setFont(font);
        return painter->boundingRect(QRectF(0, 0, 1000, 1000), flags, text);
    }
    // The box and the fit are left out, because the natural size does not depend on them.
    const Measure key{font,  device->logicalDpiX(),           device->logicalDpiY(),
                      flags, int(painter->layoutDirection()), text};
    const auto found = measured.constFind(key);
    if (found != measured.constEnd())
        return found.value();
    painter->setFont(font);
    const QRectF natural = painter->boundingRect(QRectF(0, 0, 1000, 1000), flags, text);
    // A full cache is emptied in one go, so no record of each entry's age is needed.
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
    // World y grows upwards and screen y downwards, so worldY0 lands on screenY1. With screen 0 to
    // 100 and world 0 to 10, y = 2 gives 100 - 2 * 100 / 10 = 80.
    return screenY1 - (y - worldY0) * (screenY1 - screenY0) / (worldY1 - worldY0);
}

double ChCoord::toScreenDX(double dx) const
{
    return (screenX1 - screenX0) / (worldX1 - worldX0) * dx;
}

double ChCoord::toScreenDY(double dy) const
{
    // A distance takes the scale but no offset, and the sign turns with the axis: in the same
    // ranges, 2 gives -20.
    return -(screenY1 - screenY0) / (worldY1 - worldY0) * dy;
}

double ChCoord::toWorldX(double sx) const
{
    return (worldX1 - worldX0) / (screenX1 - screenX0) * (sx - screenX0) + worldX0;
}

double ChCoord::toWorldY(double sy) const
{
    // The inverse of toScreenY(): 80 on the screen gives (100 - 80) * 10 / 100 = 2 again.
    return (screenY1 - sy) * (worldY1 - worldY0) / (screenY1 - screenY0) + worldY0;
}

QFont ChCoord::fittedFont(QPainter *painter, const QRectF &rect, QFont font, int flags, int fit,
                          const QString &text)
{
    if (fit != 1)
        return font;
    // Measure with the font being scaled, not whatever the painter held.
    const QRectF natural = naturalRect(painter, font, flags, text);
    // The ratios tell how many times too large the text is, and the larger one decides so that
    // both directions fit. At 12 points, a text of 200 by 20 in a box of 100 by 40 gives 2 and
    // 0.5, hence 6 points. Ratios below 1 enlarge the font.
    const double ratioX = rect.width() != 0 ? std::abs(natural.width() / rect.width()) : 1;
    const double ratioY = rect.height() != 0 ? std::abs(natural.height() / rect.height()) : 1;
    const double divisor = (ratioX == 0 && ratioY == 0) ? 1 : std::max(ratioX, ratioY);
    // A box far larger than any screen would take the size past an int.
    const double size = std::min(std::max(1.0, font.pointSizeF() / divisor),
                                 static_cast<double>(std::numeric_limits<int>::max()));
    font.setPointSize(static_cast<int>(size));
    return font;
}

void ChCoord::drawFittedText(QPainter *painter, const QRectF &rect, QFont font, int flags, int fit,
                             QString text)
{
    if (keepLabelLayouts) {
        if (const Label *label = keptLabel(painter, rect, font, flags, fit, text)) {
            drawLabel(painter, rect, flags, *label);
            // keptLabel() may have left the fitted font on the painter; both ways end with the
            // caller's font set.
            painter->setFont(font);
            return;
        }
    }
    painter->setFont(fittedFont(painter, rect, font, flags, fit, text));
    painter->drawText(rect, flags, text);
    painter->setFont(font);
}

// Only what the layout below does as drawText does: plain lines, aligned
// left or centred, not mirrored, in a proper box on a known device.
bool ChCoord::layoutKeepable(QPainter *painter, const QRectF &rect, const QFont &font, int flags,
                             const QString &text)
{
    const int plain =
        Qt::AlignLeft | Qt::AlignHCenter | Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter;
    // A text refused here is still drawn, by drawText(), only without a kept layout.
    if ((flags & ~plain) != 0 || text.isEmpty() || !painter->device() || rect.width() <= 0 ||
        rect.height() <= 0 || painter->layoutDirection() == Qt::RightToLeft)
        return false;
    if (font.underline() || font.overline() || font.strikeOut())
        return false;
    for (const QChar c : text)
        if (c == u'\t' || c == u'\r' || c == QChar(0x9c))
            return false;
    return true;
}

// The result points into labels, so it holds only until that hash changes. Null means the layout
// can't be kept.
const ChCoord::Label *ChCoord::keptLabel(QPainter *painter, const QRectF &rect, const QFont &font,
                                         int flags, int fit, const QString &text)
{
    if (!layoutKeepable(painter, rect, font, flags, text))
        return nullptr;
    const QPaintDevice *device = painter->device();
    // The key holds the box's size but not its position, so a label that only moves keeps its
    // layout.
    const Measure key{
        font, device->logicalDpiX(), device->logicalDpiY(), flags, int(painter->layoutDirection()),
        text, rect.width(),          rect.height(),         fit};
    auto found = labels.find(key);
    if (found != labels.end())
        return &found.value();
    // A full hash becomes the older generation and replaces the previous one. Labels still in use
    // are moved back by the search below, so only those not drawn for a whole generation are laid
    // out again.
    if (labels.size() >= labelLimit) {
        olderLabels = std::move(labels);
        labels.clear();
    }
    const auto older = olderLabels.find(key);
    if (older != olderLabels.end()) {
        found = labels.insert(key, older.value());
        olderLabels.erase(older);
        return &found.value();
    }
    // layOut() reads the font from the painter, so the fitted one must be set first.
    painter->setFont(fittedFont(painter, rect, font, flags, fit, text));
    return &labels.insert(key, layOut(painter, rect, text)).value();
}

// The lines as drawText(rect, flags, text) lays them out: no wrapping, each
// line on a whole pixel below the one before, none past the box's height.
ChCoord::Label ChCoord::layOut(QPainter *painter, const QRectF &rect, const QString &text)
{
    // The painter's font carries the device's resolution, as drawText's does.
    const QFont fitted = painter->font();
    Label label;
    QString shown = text;
    // QTextLayout breaks lines at the separator character, not at a newline.
    shown.replace(u'\n', QChar::LineSeparator);
    label.layout = std::make_shared<QTextLayout>(shown, fitted);
    QTextOption option;
    option.setTextDirection(painter->layoutDirection());
    option.setAlignment(Qt::AlignLeft);
    label.layout->setTextOption(option);
    label.layout->setCacheEnabled(true);

    const qreal leading = QFontMetricsF(fitted).leading();
    // Starting at minus the leading cancels the leading added for the first line, which so begins
    // at 0.
    qreal height = -leading;
    qreal width = 0;
    label.layout->beginLayout();
    for (QTextLine line = label.layout->createLine(); line.isValid();
         line = label.layout->createLine()) {
        // So wide that lines end only at separators.
        line.setLineWidth(0x01000000);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0., height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
        // The line that crosses the lower edge is still kept; drawLabel() clips it.
        if (height >= rect.height())
            break;
    }
    label.layout->endLayout();
    label.width = width;
    label.height = height;
    return label;
}

void ChCoord::drawLabel(QPainter *painter, const QRectF &rect, int flags, const Label &label)
{
    qreal yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = rect.height() - label.height;
    else if (flags & Qt::AlignVCenter)
        yoff = (rect.height() - label.height) / 2;
    const qreal boundsX = flags & Qt::AlignHCenter ? (rect.width() - label.width) / 2 : 0;
    // Clipping is set up only for text that sticks out of the box. A label 30 high, centred in a
    // box of 20, starts at -5 and is cut at top and bottom.
    const bool clip =
        !rect.contains(QRectF(rect.x() + boundsX, rect.y() + yoff, label.width, label.height));
    if (clip) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    for (int i = 0; i < label.layout->lineCount(); ++i) {
        const QTextLine line = label.layout->lineAt(i);
        // Each line is centred by its own width, while boundsX above follows the widest line.
        const qreal xoff =
            flags & Qt::AlignHCenter ? (rect.width() - line.horizontalAdvance()) / 2 : 0;
        line.draw(painter, QPointF(rect.x() + xoff, rect.y() + yoff));
    }
    if (clip)
        painter->restore();
}
