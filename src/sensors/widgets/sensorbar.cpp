/*
 * Paints a value as a filled bar with vertical marks at the limits that are set. The bar and the
 * marks share one mapping from sensor units to pixels, so they stay aligned at any width.
 */
#include "sensors/widgets/sensorbar.h"

#include <algorithm>

#include <QPainter>

SensorBar::SensorBar(const SensorDescription::Sensor &sensor, QWidget *parent)
    : QWidget(parent), sensor(sensor)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SensorBar::setValue(std::optional<double> newValue)
{
    value = newValue;
    update();
}

QSize SensorBar::sizeHint() const
{
    return {100, 14};
}

// Values outside the range stop at the edges. For a range of 0 to 200 and a width of 101, 50 gives
// 0.25 * 100 = 25.
int SensorBar::xOf(double at, int width) const
{
    const double low = sensor.rangeLow();
    const double span = sensor.rangeHigh() - low;
    // A range without extent would divide by zero below.
    if (span <= 0)
        return 0;
    return static_cast<int>(std::clamp((at - low) / span, 0.0, 1.0) * (width - 1));
}

void SensorBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRect(frame);
    if (value) {
        // Starts inside the frame; a value at or below the low end has width 0 and paints nothing.
        const QRect filled(1, 1, xOf(*value, width()), height() - 2);
        painter.fillRect(filled, palette().color(QPalette::Highlight));
    }
    // The outer limits stronger than the inner ones.
    const std::pair<std::optional<double>, int> marks[] = {
        {sensor.lowLimit, 3}, {sensor.low, 1}, {sensor.high, 1}, {sensor.highLimit, 3}};
    for (const auto &[limit, thickness] : marks) {
        if (!limit)
            continue;
        painter.setPen(QPen(palette().color(QPalette::WindowText), thickness));
        const int x = xOf(*limit, width());
        painter.drawLine(x, 0, x, height());
    }
}
