/*
 * Turns the changes the plant reports into steps for the history: transitionOf() compares the
 * states before and after, record() hands the step on, and keepListed() updates the list of alarms
 * not yet back to normal. The destructor saves that list, or the one from the function given to
 * keepListFrom(), so the history must outlive the recorder.
 */
#include "alarms/alarmrecorder.h"

#include "alarms/alarmhistory.h"
#include "alarms/sensoralarmtext.h"
#include "app/logmessage.h"
#include "plant/plant.h"

namespace {

bool isActive(AlarmChange::State state)
{
    return state == AlarmChange::ActiveUnacknowledged || state == AlarmChange::ActiveAcknowledged;
}

QString kindWord(AlarmChange::Kind kind)
{
    switch (kind) {
    case AlarmChange::AbnormalFlow:
        return QStringLiteral("flow");
    case AlarmChange::NoAnswer:
        return QStringLiteral("answer");
    case AlarmChange::NoLink:
        return QStringLiteral("link");
    case AlarmChange::SensorHighHigh:
    case AlarmChange::SensorHigh:
    case AlarmChange::SensorLow:
    case AlarmChange::SensorLowLow:
    case AlarmChange::SensorBad:
    case AlarmChange::SupplyLow:
    case AlarmChange::SupplyEmpty:
        // The difference serves as an index, so the enumerators from SensorHighHigh to SupplyEmpty
        // must follow one another in the order of SensorAlarmText::kinds(); SensorHighHigh itself
        // gives entry 0.
        return SensorAlarmText::kinds().value(kind - AlarmChange::SensorHighHigh);
    }
    return QString();
}

} // namespace

AlarmRecorder::AlarmRecorder(Plant *plant, AlarmHistory *history, AlarmPriorities priorities,
                             QObject *parent)
    : QObject(parent), history(history), priorities(std::move(priorities))
{
    connect(plant, &Plant::alarmChanged, this, &AlarmRecorder::record);
    connect(history, &AlarmHistory::journal, this, [](const QString &line) { logMessage(line); });
}

AlarmRecorder::~AlarmRecorder()
{
    // kept() runs this late, so whatever it reaches must still exist when the recorder goes.
    history->saveListed(kept ? kept() : list);
}

bool AlarmRecorder::transitionOf(const AlarmChange &change, const AlarmPriorities &priorities,
                                 AlarmTransition *step)
{
    if (change.before == change.after)
        return false;
    // Only crossing between active and not active raises or clears, so ActiveAcknowledged to
    // Normal is Cleared. ActiveUnacknowledged to ActiveAcknowledged stays active and
    // ClearedUnacknowledged to Normal stays inactive: both come out as Acknowledged.
    if (isActive(change.after) && !isActive(change.before))
        step->state = AlarmTransition::Raised;
    else if (isActive(change.before) && !isActive(change.after))
        step->state = AlarmTransition::Cleared;
    else
        step->state = AlarmTransition::Acknowledged;
    step->time = QDateTime::fromMSecsSinceEpoch(change.at);
    step->source = change.source;
    step->kind = kindWord(change.kind);
    step->priority = priorities.of(change.source, step->kind);
    step->text = logText(change);
    return true;
}

QString AlarmRecorder::logText(const AlarmChange &change)
{
    switch (change.kind) {
    case AlarmChange::AbnormalFlow:
        // value() gives a default for a number that is missing instead of reading past the end.
        return QStringLiteral("abnormal flow: set %1, flow %2")
            .arg(change.numbers.value(0), change.numbers.value(1));
    case AlarmChange::NoAnswer:
        return QStringLiteral("no answer");
    case AlarmChange::NoLink:
        return QStringLiteral("no link to the server");
    case AlarmChange::SensorHighHigh:
    case AlarmChange::SensorHigh:
    case AlarmChange::SensorLow:
    case AlarmChange::SensorLowLow:
    case AlarmChange::SensorBad:
    case AlarmChange::SupplyLow:
    case AlarmChange::SupplyEmpty:
        break;
    }
    return SensorAlarmText::text(kindWord(change.kind), change.numbers);
}

void AlarmRecorder::record(const AlarmChange &change)
{
    AlarmTransition step;
    // New numbers alone end here, so a listed alarm keeps the text of its last step.
    if (!transitionOf(change, priorities, &step))
        return;
    history->record(step);
    keepListed(change, step);
}

void AlarmRecorder::keepListed(const AlarmChange &change, const AlarmTransition &step)
{
    const auto same = [&step](const AlarmTransition &t) { return t.sameAlarm(step); };
    // Taking the old entry out before the new one is appended keeps one entry per alarm and sorts
    // the list by latest step. An alarm back to Normal is only taken out.
    list.erase(std::remove_if(list.begin(), list.end(), same), list.end());
    if (change.after == AlarmChange::Normal)
        return;
    AlarmTransition listedStep = step;
    // Cleared but not yet acknowledged still lists as cleared.
    if (change.after == AlarmChange::ClearedUnacknowledged)
        listedStep.state = AlarmTransition::Cleared;
    list.append(listedStep);
}
