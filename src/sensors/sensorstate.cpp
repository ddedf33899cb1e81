/*
 * Turns readings and changes of answering into alarm flags, and returns a step for each flag that
 * flips. takeValue() and setAnswering() both work out the next flags and hand them to settle(),
 * the one place where they change. Conditions, the interlock check and the state word then read
 * those flags together with the answering state. Because of the deadband, a flag depends on its
 * former state as well as on the value.
 */
#include "sensors/sensorstate.h"

#include <cmath>

#include "alarms/alarmclock.h"

namespace {

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

SensorState::SensorState(const SensorDescription::Sensor &sensor, const AlarmClock *clock)
    : description(sensor), clock(clock)
{
}

QList<AlarmTransition> SensorState::takeAnswer(const QStringList &params)
{
    bool isNumber = false;
    const double value = params.isEmpty() ? 0 : params.first().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value))
        return {};
    return takeValue(value);
}

QList<AlarmTransition> SensorState::takeValue(double value)
{
    if (!std::isfinite(value))
        return {};
    // Stored before settle(), because step() writes the reading into the alarm text.
    reading = value;
    bool next[Alarms];
    for (int alarm = 0; alarm < Alarms; ++alarm)
        next[alarm] = nextActive(static_cast<Alarm>(alarm), value);
    return settle(next);
}

QList<AlarmTransition> SensorState::setAnswering(bool answering)
{
    answers = answering;
    bool next[Alarms];
    // Starting from the current flags lets limit alarms stand through a silence; only the answer
    // alarm can move here.
    std::copy(std::begin(active), std::end(active), std::begin(next));
    next[AnswerAlarm] = !answering;
    return settle(next);
}

bool SensorState::nextActive(Alarm alarm, double value) const
{
    const bool was = active[alarm];
    // With a range of 0 to 100 the band is 2: a high limit of 80 raises at 80 and clears at 78, a
    // low limit of 20 raises at 20 and clears at 22. A limit that is not set gives false.
    const double band = deadband();
    const SensorDescription::Sensor &s = description;
    switch (alarm) {
    case HighHighAlarm:
        return s.highLimit && (was ? value > *s.highLimit - band : value >= *s.highLimit);
    case HighAlarm:
        return s.high && (was ? value > *s.high - band : value >= *s.high);
    case LowAlarm:
        return s.low && (was ? value < *s.low + band : value <= *s.low);
    case LowLowAlarm:
        return s.lowLimit && (was ? value < *s.lowLimit + band : value <= *s.lowLimit);
    case BadAlarm:
        // A switch reads 1 when good; anything near 0 is bad.
        return s.kind == SensorDescription::Switch && value < 0.5;
    case AnswerAlarm:
    case Alarms:
        break;
    }
    // Depends on the answering state alone, so a new value leaves the answer alarm as it was.
    return !answers;
}

QList<AlarmTransition> SensorState::settle(const bool (&next)[Alarms])
{
    QList<AlarmTransition> steps;
    // Steps follow the order of the enum, so a jump past both upper limits reports HH before H.
    for (int alarm = 0; alarm < Alarms; ++alarm) {
        if (next[alarm] == active[alarm])
            continue;
        active[alarm] = next[alarm];
        steps << step(static_cast<Alarm>(alarm), next[alarm]);
    }
    return steps;
}

AlarmTransition SensorState::step(Alarm alarm, bool raised) const
{
    AlarmTransition transition;
    transition.time = clock->now();
    transition.source = description.name;
    transition.kind = kindOf(alarm);
    transition.priority = priorityOf(transition.kind);
    transition.state = raised ? AlarmTransition::Raised : AlarmTransition::Cleared;
    // The reading is missing only before the first value, when no alarm but the answer alarm can
    // change, and its text does not use it.
    const QString value = reading ? number(*reading) : QString();
    switch (alarm) {
    case HighHighAlarm:
    case HighAlarm:
        // A cleared alarm gets the same wording with the reading that cleared it, such as "above
        // H: 77 bar"; only the transition's state tells them apart.
        transition.text =
            QStringLiteral("above %1: %2 %3").arg(transition.kind, value, description.unit);
        break;
    case LowAlarm:
    case LowLowAlarm:
        transition.text =
            QStringLiteral("below %1: %2 %3").arg(transition.kind, value, description.unit);
        break;
    case BadAlarm:
        transition.text = QStringLiteral("bad: reads %1").arg(value);
        break;
    case AnswerAlarm:
    case Alarms:
        transition.text = QStringLiteral("no answer");
        break;
    }
    return transition;
}

QString SensorState::kindOf(Alarm alarm)
{
    switch (alarm) {
    case HighHighAlarm:
        return QStringLiteral("HH");
    case HighAlarm:
        return QStringLiteral("H");
    case LowAlarm:
        return QStringLiteral("L");
    case LowLowAlarm:
        return QStringLiteral("LL");
    case BadAlarm:
        return QStringLiteral("bad");
    case AnswerAlarm:
    case Alarms:
        break;
    }
    return QStringLiteral("answer");
}

AlarmTransition::Priority SensorState::priorityOf(const QString &kind)
{
    if (kind == QLatin1String("HH") || kind == QLatin1String("LL") || kind == QLatin1String("bad"))
        return AlarmTransition::High;
    // Also the result for a word that is not known here.
    return AlarmTransition::Medium;
}

bool SensorState::holds(SensorDescription::Condition condition) const
{
    // Flags are independent: with limits at 80 and 90, a reading of 95 makes both High and
    // HighHigh hold. During a silence they still speak for the last reading.
    switch (condition) {
    case SensorDescription::HighHigh:
        return active[HighHighAlarm];
    case SensorDescription::LowLow:
        return active[LowLowAlarm];
    case SensorDescription::High:
        return active[HighAlarm];
    case SensorDescription::Low:
        return active[LowAlarm];
    case SensorDescription::Bad:
        return active[BadAlarm];
    case SensorDescription::NoAnswer:
        break;
    }
    return !answers;
}

bool SensorState::ok() const
{
    // An interlock thus fails until the first value arrives and again while the node is silent.
    if (!reading || !answers)
        return false;
    if (description.kind == SensorDescription::Switch)
        return !active[BadAlarm];
    // The flags include the deadband: after passing a high limit of 80 with a band of 2, a reading
    // of 79 is still not ok.
    return !active[HighAlarm] && !active[LowAlarm] && !active[HighHighAlarm] &&
           !active[LowLowAlarm];
}

QString SensorState::stateWord() const
{
    if (!answers)
        return QStringLiteral("NO_ANSWER");
    if (!reading)
        return QStringLiteral("NO_VALUE");
    if (description.kind == SensorDescription::Switch)
        return active[BadAlarm] ? QStringLiteral("BAD") : QStringLiteral("GOOD");
    // Outer limits come first, so a reading beyond both H and HH is shown as HH.
    for (const Alarm alarm : {HighHighAlarm, LowLowAlarm, HighAlarm, LowAlarm}) {
        if (active[alarm])
            return kindOf(alarm);
    }
    return QStringLiteral("OK");
}

double SensorState::deadband() const
{
    return 0.02 * (description.rangeHigh() - description.rangeLow());
}
