#pragma once

#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>

#include "alarms/alarmtransition.h"
#include "plant/sensordescription.h"

class AlarmClock;

// How full a source is by its pressure, and how long it lasts at the rate
// the pressure fell over the last ten minutes.
class SupplyHealth
{
public:
    SupplyHealth(const SensorDescription::Supply &supply, const QString &sensorName,
                 const AlarmClock *clock);

    // Each pressure read; returns the supply alarms that changed.
    QList<AlarmTransition> takePressure(double pressure);

    // Percent; none before the first pressure.
    std::optional<double> fill() const;
    // Seconds until the pressure reaches EMPTY; none while it does not fall
    // or the samples span less than a minute.
    std::optional<qint64> secondsToEmpty() const;
    bool low() const { return lowActive; }
    bool empty() const { return emptyActive; }

    // "supply low" below this fill.
    static constexpr double lowFill = 20;
    static constexpr qint64 windowSecs = 600;
    static constexpr qint64 minSpanSecs = 60;
    // The window keeps at most one sample a second.
    static constexpr qsizetype maxSamples = windowSecs + 1;

    static AlarmTransition::Priority priorityOf(const QString &kind);

private:
    struct Sample
    {
        QDateTime at;
        double pressure = 0;
    };

    void keep(const QDateTime &now, double pressure);
    AlarmTransition step(const QString &kind, bool raised, const QString &text) const;

    SensorDescription::Supply supply;
    QString source;
    const AlarmClock *clock;
    QList<Sample> samples;
    bool lowActive = false;
    bool emptyActive = false;
};
