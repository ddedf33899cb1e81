#pragma once

#include <optional>

#include <QWidget>

#include "plant/sensordescription.h"

// A value as a bar across the sensor's range, with a mark at each limit set.
class SensorBar : public QWidget
{
    Q_OBJECT

public:
    explicit SensorBar(const SensorDescription::Sensor &sensor, QWidget *parent = nullptr);

    void setValue(std::optional<double> value);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int xOf(double value, int width) const;

    SensorDescription::Sensor sensor;
    std::optional<double> value;
};
