#pragma once

#include <QList>
#include <QString>

// One value of a device and the time from which it holds.
struct TrendPoint
{
    qint64 msecs = 0;
    double value = 0;
};

// What one device showed over time: each point holds until the next one, as
// the panel keeps showing a value until a new one is reported.
class TrendSeries
{
public:
    TrendSeries() = default;
    explicit TrendSeries(QString name) : name(std::move(name)) {}

    // Adds a point unless it repeats the value that already holds.
    void append(qint64 msecs, double value);
    // The value that held at msecs, or false when msecs is before the first point.
    bool valueAt(qint64 msecs, double *value) const;
    // Puts the points in time order where a clock went back.
    void sortByTime();

    QString name;
    QList<TrendPoint> points;
};
