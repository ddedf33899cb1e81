/*
 * Turns the pressure readings of one source into a fill level, a time to empty and two alarms.
 * Each finite reading goes into a sliding window of timed samples, and the alarm flags are then
 * compared with their marks. Only a change of a flag yields a transition, so a steady low pressure
 * raises its alarm once. The fill comes from the newest sample alone, the time to empty from the
 * oldest and newest together.
 */
#include "sensors/supplyhealth.h"

#include <cmath>

#include "alarms/alarmclock.h"

namespace {

// As the limits: 2 % of the span keeps a pressure on the mark from chattering.
const double deadbandShare = 0.02;

} // namespace

SupplyHealth::SupplyHealth(const SensorDescription::Supply &supply, const QString &sensorName,
                           const AlarmClock *clock)
    : supply(supply), source(sensorName), clock(clock)
{
}

QList<AlarmTransition> SupplyHealth::takePressure(double pressure)
{
    if (!std::isfinite(pressure))
        return {};
    // This comes before the texts are built: fill() is dereferenced below and has a value only
    // once a sample is stored.
    keep(clock->now(), pressure);
    const double span = supply.full - supply.empty;
    const double band = deadbandShare * span;
    const double lowMark = supply.empty + lowFill / 100 * span;
    // An active alarm clears only a band above its mark. With empty 10 and full 210 the span is
    // 200 and the band 4: "supply low" is raised below 50 and cleared at 54.
    const bool nextLow = lowActive ? pressure < lowMark + band : pressure < lowMark;
    const bool nextEmpty = emptyActive ? pressure < supply.empty + band : pressure < supply.empty;
    QList<AlarmTransition> steps;
    const QString fillText = QString::number(*fill(), 'f', 0);
    if (nextLow != lowActive)
        steps << step(QStringLiteral("supply low"), nextLow,
                      QStringLiteral("supply low: %1 %").arg(fillText));
    if (nextEmpty != emptyActive)
        steps << step(QStringLiteral("supply empty"), nextEmpty,
                      QStringLiteral("supply empty: %1").arg(QString::number(pressure, 'g', 6)));
    lowActive = nextLow;
    emptyActive = nextEmpty;
    return steps;
}

// The age is taken from the last sample but one. Measured from the newest, a steady fast stream
// would replace that sample each time and no history would build up.
void SupplyHealth::keep(const QDateTime &now, double pressure)
{
    // Readings faster than one a second replace the newest one, so that a
    // chattering node cannot grow the window.
    if (samples.size() > 1 && samples[samples.size() - 2].at.secsTo(now) < 1)
        samples.removeLast();
    samples.append({now, pressure});
    // The sample just added has age zero, so the loop stops before the list is empty and first()
    // stays valid.
    while (samples.first().at.secsTo(now) > windowSecs || samples.size() > maxSamples)
        samples.removeFirst();
}

std::optional<double> SupplyHealth::fill() const
{
    if (samples.isEmpty())
        return std::nullopt;
    return (samples.last().pressure - supply.empty) / (supply.full - supply.empty) * 100;
}

std::optional<qint64> SupplyHealth::secondsToEmpty() const
{
    if (samples.size() < 2)
        return std::nullopt;
    const Sample &first = samples.first();
    const Sample &last = samples.last();
    const qint64 span = first.at.secsTo(last.at);
    const double fall = first.pressure - last.pressure;
    if (span < minSpanSecs || fall <= 0)
        return std::nullopt;
    const double left = last.pressure - supply.empty;
    if (left <= 0)
        return 0;
    // A fall from 100 to 90 in 300 s with empty at 30 leaves 60, so 60 / 10 * 300 = 1800 s.
    return std::llround(left / fall * span);
}

AlarmTransition::Priority SupplyHealth::priorityOf(const QString &kind)
{
    return kind == QLatin1String("supply empty") ? AlarmTransition::High : AlarmTransition::Medium;
}

AlarmTransition SupplyHealth::step(const QString &kind, bool raised, const QString &text) const
{
    AlarmTransition transition;
    transition.time = clock->now();
    transition.source = source;
    transition.kind = kind;
    transition.priority = priorityOf(kind);
    transition.state = raised ? AlarmTransition::Raised : AlarmTransition::Cleared;
    transition.text = text;
    return transition;
}
