/*
 * Poses to a painter as a 32-bit surface of the given size and dpi, and appends each text item it
 * draws to runs, in drawing order.
 */
#include "plant/textrecorder.h"

#include <climits>

TextRecorder::TextRecorder(const QSize &size, int dpi)
    : QPaintEngine(AllFeatures), size(size), dpi(dpi)
{
}

int TextRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return size.width();
    case PdmHeight:
        return size.height();
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi;
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return INT_MAX;
    case PdmWidthMM:
        // Pixels over dpi are inches of 25.4 mm, kept in integers: 960 pixels at 96 dpi give 960 *
        // 254 / 960 = 254 mm.
        return size.width() * 254 / (10 * dpi);
    case PdmHeightMM:
        return size.height() * 254 / (10 * dpi);
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

void TextRecorder::drawTextItem(const QPointF &p, const QTextItem &item)
{
    runs.append({p, item.font(), item.text()});
}
