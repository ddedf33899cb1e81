/*
 * Turns QPainter output into lists that a test can compare. The recorder is both the paint device
 * and its own engine, so a QPainter opened on it reports state changes to updateState and then
 * hands over lines and text. The pen carries over between these calls, and each stroke is stored
 * with the pen last reported.
 */
#include "paintrecorder.h"

#include <climits>

namespace {
const int dpi = 96;
}

PaintRecorder::PaintRecorder(const QSize &size) : QPaintEngine(AllFeatures), size(size) {}

QPaintEngine *PaintRecorder::paintEngine() const
{
    return const_cast<PaintRecorder *>(this);
}

int PaintRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return size.width();
    case PdmHeight:
        return size.height();
    case PdmWidthMM:
        // Rounded down to whole millimetres: a width of 400 gives 400 * 254 / 960 = 105.
        return size.width() * 254 / (10 * dpi);
    case PdmHeightMM:
        return size.height() * 254 / (10 * dpi);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi;
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return INT_MAX;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

void PaintRecorder::updateState(const QPaintEngineState &state)
{
    // Without the dirty flag the earlier pen still applies and is kept.
    if (state.state() & DirtyPen)
        pen = state.pen();
}

void PaintRecorder::drawLines(const QLine *lines, int lineCount)
{
    for (int i = 0; i < lineCount; ++i)
        strokes.append({lines[i], pen});
}

void PaintRecorder::drawTextItem(const QPointF &p, const QTextItem &textItem)
{
    // p lies on the text's baseline, so the top of the box is one ascent higher.
    const QRectF box(p.x(), p.y() - textItem.ascent(), textItem.width(),
                     textItem.ascent() + textItem.descent());
    texts.append({textItem.text(), textItem.font(), box});
}
