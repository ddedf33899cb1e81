#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>

#include "trend/boundedseries.h"

class ControllerDevice;
class Device;

// What the panel shows, as it changes: every controller's shown flow and set
// value in display units and every valve's state, kept for the longest span
// a live trend shows; and every sensor's value, as it is handed in.
class LiveTrends : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 keptMsecs = 60 * 60 * 1000;

    explicit LiveTrends(const QList<Device *> &nodes, QObject *parent = nullptr);

    // The time of the samples: the wall clock at the start, then a clock that
    // never goes back, so that a clock set back leaves the trend in order.
    qint64 now() const;
    // Takes every device's value as it is shown now.
    void sampleAll(qint64 msecs);
    void sampleController(int index, qint64 msecs);
    void sampleValve(int index, qint64 msecs);
    // A sensor's series, named as its data-log column; returns its index.
    int addSensor(const QString &name);
    void sampleSensor(int index, qint64 msecs, double value);

    QList<TrendSeries> flows() const;
    QList<TrendSeries> setValues() const;
    QList<TrendSeries> valves() const;
    QList<TrendSeries> sensors() const;

private:
    struct ShownSetValue
    {
        bool valid = false;
        double deviceValue = 0;
        quint64 valveChanges = 0;
        double display = 0;
    };

    static QList<TrendSeries> seriesOf(const QList<BoundedSeries> &list);

    qint64 startMsecs = 0;
    QElapsedTimer sinceStart;
    QList<ControllerDevice *> controllerNodes;
    QList<Device *> valveNodes;
    QList<BoundedSeries> flowSeries;
    QList<BoundedSeries> setValueSeries;
    QList<BoundedSeries> valveSeries;
    QList<BoundedSeries> sensorSeries;
    QList<ShownSetValue> shownSetValues;
    quint64 valveChanges = 0;
};
