#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "alarms/alarmtransition.h"
#include "plant/sensordescription.h"

class AlarmClock;

// What one sensor reads and what that means: its limits passed (with a
// deadband so that a value resting on a limit does not chatter), a switch
// good or bad, a node that does not answer. Every change of an alarm comes
// back as the alarm model's step.
class SensorState
{
public:
    SensorState(const SensorDescription::Sensor &sensor, const AlarmClock *clock);

    // The parameters of a "GetValue" answer or a "_ChangedValue" event; a
    // value that is no finite number changes nothing.
    QList<AlarmTransition> takeAnswer(const QStringList &params);
    QList<AlarmTransition> takeValue(double value);
    QList<AlarmTransition> setAnswering(bool answering);

    const SensorDescription::Sensor &sensor() const { return description; }
    std::optional<double> value() const { return reading; }
    bool answering() const { return answers; }
    bool holds(SensorDescription::Condition condition) const;
    // Inside the L/H band, a switch good: what an interlock asks for.
    bool ok() const;
    // "HH", "H", "OK", "L", "LL", "GOOD", "BAD", "NO_ANSWER" or "NO_VALUE".
    QString stateWord() const;
    // 2 % of the range.
    double deadband() const;

    // The kind words of a sensor's alarms: "HH", "H", "L", "LL", "bad", "answer".
    static AlarmTransition::Priority priorityOf(const QString &kind);

private:
    enum Alarm { HighHighAlarm, HighAlarm, LowAlarm, LowLowAlarm, BadAlarm, AnswerAlarm, Alarms };

    bool nextActive(Alarm alarm, double value) const;
    QList<AlarmTransition> settle(const bool (&next)[Alarms]);
    AlarmTransition step(Alarm alarm, bool raised) const;
    static QString kindOf(Alarm alarm);

    SensorDescription::Sensor description;
    const AlarmClock *clock;
    std::optional<double> reading;
    bool answers = true;
    bool active[Alarms] = {};
};
