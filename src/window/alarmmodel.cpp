/*
 * Keeps the operator's alarm list and serves it to Qt views as a table. A condition enters through
 * raise() or clear(), passes through the delays object, and comes back by signal to raiseNow() or
 * clearNow(), which change the stored alarms. An alarm sits either in the listed rows or in the
 * aside list, and shelving, going out of service and coming back move it between the two. After a
 * change the log, the change signals and the sort order are brought up to date, with the model
 * already holding the new state when alarmChanged is emitted.
 */
#include "window/alarmmodel.h"

#include <algorithm>

#include <QBrush>
#include <QColor>

#include "alarms/alarmflood.h"
#include "alarms/alarmshelf.h"
#include "alarms/outofservicelist.h"
#include "alarms/sensoralarmtext.h"
#include "alarms/views/alarmprioritystyle.h"
#include "app/logmessage.h"

namespace {

// The key joins kind and source with a newline, so clear() can split it again at the first one.
// The kind words contain no newline, so a source holding one would still come back whole.
QString pendingKey(const QString &kind, const QString &source)
{
    return kind + QLatin1Char('\n') + source;
}

// Inverse of kindWord(), by trying each kind in turn. On false *kind is left unset, so callers
// must return or skip before reading it.
bool kindFromWord(const QString &word, AlarmModel::Kind *kind)
{
    for (const AlarmModel::Kind k : AlarmModel::kinds) {
        if (AlarmModel::kindWord(k) == word) {
            *kind = k;
            return true;
        }
    }
    return false;
}

// The order of the list: what needs the operator first.
int stateRank(bool active, bool acknowledged)
{
    if (active)
        return acknowledged ? 1 : 0;
    return 2;
}

// An invalid time, such as the return time of an alarm that still stands, becomes an empty cell.
QString timeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
}

} // namespace

// The delays and the shelf start as null because setDelays() and setShelveMaxMinutes() delete the
// previous object before making a new one, and both are called here to give working defaults.
AlarmModel::AlarmModel(QObject *parent, const AlarmClock *clock)
    : QAbstractTableModel(parent), clock(clock), delays(nullptr), shelved(nullptr),
      outOfService(new OutOfServiceList(clock, this)),
      floods(new AlarmFlood(AlarmFlood::Options(), clock, this)),
      who(qEnvironmentVariable("USER", QStringLiteral("operator")))
{
    setDelays({});
    setShelveMaxMinutes(AlarmShelf::Options().maxMinutes);
    connect(outOfService, &OutOfServiceList::journal, this,
            [](const QString &line) { logMessage(line); });
    connect(floods, &AlarmFlood::journal, this, [](const QString &line) { logMessage(line); });
    // The flood state is part of the sort order in listedBefore(), so the rows are sorted again
    // before anyone is told of the change.
    connect(floods, &AlarmFlood::floodChanged, this, [this](bool flooding) {
        resort();
        emit floodChanged(flooding);
        emit alarmsChanged();
    });
}

void AlarmModel::setPriorities(const AlarmPriorities &given)
{
    priorities = given;
}

// Replaces the whole delays object. Conditions the old one was still holding back go with it, so
// this belongs before the first alarm. The new object has to be connected again, or no raise or
// clear would reach the list.
void AlarmModel::setDelays(const AlarmDelays::Delays &given)
{
    delete delays;
    delays = new AlarmDelays(given, clock, this);
    connect(delays, &AlarmDelays::raised, this, &AlarmModel::raiseNow);
    connect(delays, &AlarmDelays::cleared, this, &AlarmModel::clearNow);
}

// Replaces the shelf, and with it whatever the old one held, so this too belongs before any
// shelving. The limit is at least 1 minute and the default never exceeds it: given 0, the maximum
// becomes 1 and the default is cut to 1 if it was longer.
void AlarmModel::setShelveMaxMinutes(int minutes)
{
    delete shelved;
    AlarmShelf::Options options;
    options.maxMinutes = std::max(1, minutes);
    options.defaultMinutes = std::min(options.defaultMinutes, options.maxMinutes);
    shelved = new AlarmShelf(options, clock, this);
    connect(shelved, &AlarmShelf::journal, this, [](const QString &line) { logMessage(line); });
    // Covers an alarm that leaves the shelf by unshelve() as well as one whose time ends.
    // bringBack() checks again whether it may be listed, since its source may still be out of
    // service.
    connect(shelved, &AlarmShelf::unshelved, this,
            [this](const QString &source, const QString &kind, bool) { bringBack(source, kind); });
}

// These words tie the parts together: they form the pending keys, go to the shelf and the delays,
// and are read back from saved steps by restore(). Changing one makes restore() skip alarms saved
// under the old word.
QString AlarmModel::kindWord(Kind kind)
{
    switch (kind) {
    case AbnormalFlow:
        return QStringLiteral("flow");
    case NoAnswer:
        return QStringLiteral("answer");
    case NoLink:
        return QStringLiteral("link");
    case SensorHighHigh:
        return QStringLiteral("hh");
    case SensorHigh:
        return QStringLiteral("h");
    case SensorLow:
        return QStringLiteral("l");
    case SensorLowLow:
        return QStringLiteral("ll");
    case SensorBad:
        return QStringLiteral("bad");
    case SupplyLow:
        return QStringLiteral("supply-low");
    case SupplyEmpty:
        return QStringLiteral("supply-empty");
    }
    return QString();
}

// The subject and numbers are stored first, because raiseNow() gets only a condition and looks the
// rest up here. A repeated raise replaces the entry: if the flow reads 3 and then 5 while the
// delay runs, the alarm appears with 5.
void AlarmModel::raise(Kind kind, const QObject *subject, const QString &source,
                       const QStringList &numbers)
{
    pending.insert(pendingKey(kindWord(kind), source), Pending{subject, numbers});
    delays->raise(conditionOf(kind, source));
}

// The caller gives a subject, but the delays work by source, so the source is looked up among the
// listed alarms, then those aside, then the pending entries. The last step matters for a condition
// still held back, which is in neither list yet. With no source found, nothing happens.
void AlarmModel::clear(Kind kind, const QObject *subject)
{
    QString source;
    const int row = find(kind, subject);
    const int hidden = findHidden(kind, subject);
    if (row >= 0)
        source = alarms.at(row).source;
    else if (hidden >= 0)
        source = aside.at(hidden).source;
    // Splits a key such as "flow\nPump 1" into the kind "flow" and the source "Pump 1". The loop
    // ends as soon as a source is found.
    for (auto it = pending.cbegin(); source.isEmpty() && it != pending.cend(); ++it)
        if (it->subject == subject && it.key().section(QLatin1Char('\n'), 0, 0) == kindWord(kind))
            source = it.key().section(QLatin1Char('\n'), 1);
    if (!source.isEmpty())
        delays->clear(conditionOf(kind, source));
}

AlarmTransition AlarmModel::conditionOf(Kind kind, const QString &source) const
{
    AlarmTransition condition;
    condition.time = clock->now();
    condition.source = source;
    condition.kind = kindWord(kind);
    condition.priority = priorities.of(source, condition.kind);
    return condition;
}

// Runs when the delays let a condition through. It ends in one of four ways: an alarm already
// aside is updated there, a listed one is updated in its row, a new one goes aside if its source
// is shelved or out of service, and otherwise a new row is added.
void AlarmModel::raiseNow(const AlarmTransition &condition)
{
    Kind kind;
    const auto it = pending.constFind(pendingKey(condition.kind, condition.source));
    if (it == pending.cend() || !kindFromWord(condition.kind, &kind))
        return;
    // A copy, because the calls below emit signals; a handler that calls raise() could change the
    // hash and leave the iterator invalid.
    const Pending given = *it;
    // The restored alarm makes way for the live one. Otherwise the same source and kind would be
    // listed twice, as find() skips restored alarms.
    dropRestored(kind, condition.source);
    const int hidden = findHidden(kind, given.subject);
    if (hidden >= 0) {
        raiseHidden(hidden, given.numbers);
        return;
    }
    const int row = find(kind, given.subject);
    if (row >= 0) {
        updateListed(row, condition.source, given.numbers);
        return;
    }
    Alarm alarm;
    alarm.kind = kind;
    alarm.subject = given.subject;
    alarm.source = condition.source;
    alarm.numbers = given.numbers;
    alarm.raised = clock->now();
    alarm.priority = condition.priority;
    journal("Alarm", alarm);
    floods->noteRaised();
    // A new alarm that must not be listed is still journaled, counted for the flood and announced;
    // it just never becomes a row, so alarmsChanged is not emitted.
    if (keptAside(alarm.source, kindWord(kind))) {
        shelved->noteRaised(alarm.source, kindWord(kind));
        aside.append(alarm);
        tell(alarm, Normal, stateOf(alarm));
        return;
    }
    insertAlarm(alarm);
    // insertAlarm() appends, so the new alarm is the last one only until resort() moves it. This
    // line has to stay between the two.
    tell(alarms.last(), Normal, stateOf(alarms.last()));
    resort();
    emit alarmsChanged();
}

// Handles a raise for an alarm that already has a row. If it had cleared, it starts anew: new
// time, no return time, unacknowledged, counted again for the flood. If it is still active and
// only its numbers or source differ, it keeps its raised time and its acknowledgement.
void AlarmModel::updateListed(int row, const QString &source, const QStringList &numbers)
{
    Alarm &alarm = alarms[row];
    // Still active with the same numbers: nothing new to tell.
    if (alarm.active && alarm.numbers == numbers && alarm.source == source)
        return;
    const State before = stateOf(alarm);
    if (!alarm.active) {
        alarm.raised = clock->now();
        alarm.returned = QDateTime();
        alarm.acknowledged = false;
        floods->noteRaised();
    }
    alarm.active = true;
    alarm.source = source;
    alarm.numbers = numbers;
    journal("Alarm", alarm);
    tell(alarm, before, stateOf(alarm));
    rowChanged(row);
}

// The same rules as updateListed() for an alarm kept aside. The shelf is told as well, and no row
// signal is needed because nothing in the table changes.
void AlarmModel::raiseHidden(int index, const QStringList &numbers)
{
    Alarm &alarm = aside[index];
    if (alarm.active && alarm.numbers == numbers)
        return;
    const State before = stateOf(alarm);
    if (!alarm.active) {
        alarm.raised = clock->now();
        alarm.returned = QDateTime();
        alarm.acknowledged = false;
        floods->noteRaised();
    }
    alarm.active = true;
    alarm.numbers = numbers;
    shelved->noteRaised(alarm.source, kindWord(alarm.kind));
    journal("Alarm", alarm);
    tell(alarm, before, stateOf(alarm));
}

// Counterpart of raiseNow(). An acknowledged alarm leaves the list at once, while an
// unacknowledged one stays as cleared until the operator acknowledges it. The subject comes from
// the pending entry, which is therefore kept after the raise.
void AlarmModel::clearNow(const AlarmTransition &condition)
{
    Kind kind;
    const auto it = pending.constFind(pendingKey(condition.kind, condition.source));
    if (it == pending.cend() || !kindFromWord(condition.kind, &kind))
        return;
    const QObject *subject = it->subject;
    dropRestored(kind, condition.source);
    const int hidden = findHidden(kind, subject);
    if (hidden >= 0) {
        clearHidden(hidden);
        return;
    }
    const int row = find(kind, subject);
    if (row < 0 || !alarms.at(row).active)
        return;
    journal("Alarm cleared", alarms.at(row));
    const State before = stateOf(alarms.at(row));
    Alarm alarm = alarms.at(row);
    alarm.active = false;
    alarm.returned = clock->now();
    if (alarm.acknowledged) {
        // Works on the copy made above, as the row is gone by the time the change is told. A
        // listener that asks state() then already gets Normal.
        removeAlarm(row);
        tell(alarm, before, Normal);
        return;
    }
    alarms[row] = alarm;
    tell(alarm, before, stateOf(alarm));
    rowChanged(row);
}

// The cleared alarm stays in the aside list whether acknowledged or not. A later raise revives it
// there, or bringBack() drops it when it may be listed again.
void AlarmModel::clearHidden(int index)
{
    Alarm &alarm = aside[index];
    if (!alarm.active)
        return;
    journal("Alarm cleared", alarm);
    const State before = stateOf(alarm);
    alarm.active = false;
    alarm.returned = clock->now();
    shelved->noteCleared(alarm.source, kindWord(alarm.kind));
    tell(alarm, before, stateOf(alarm));
}

// Without a guard the text is empty, which callers take as permission.
QString AlarmModel::refusalOf(AccessAction action) const
{
    return panelGuard ? panelGuard(action) : QString();
}

void AlarmModel::acknowledge(int row)
{
    if (refusalOf(AccessAction::AcknowledgeAlarm).isEmpty())
        acknowledgeRow(row);
}

// Acknowledges without asking the guard, so callers acting for the operator at the panel ask
// first. A row out of range or already acknowledged is ignored. An active alarm stays listed as
// acknowledged; a cleared one has nothing left to wait for and is removed.
void AlarmModel::acknowledgeRow(int row)
{
    if (row < 0 || row >= alarms.size() || alarms.at(row).acknowledged)
        return;
    journal("Alarm acknowledged", alarms.at(row));
    const Alarm alarm = alarms.at(row);
    const State before = stateOf(alarm);
    if (!alarm.active) {
        removeAlarm(row);
        tell(alarm, before, Normal);
        return;
    }
    alarms[row].acknowledged = true;
    tell(alarms.at(row), before, stateOf(alarms.at(row)));
    rowChanged(row);
}

void AlarmModel::acknowledgeAll()
{
    // From the end: a removed row leaves the rows before it where they are.
    if (!refusalOf(AccessAction::AcknowledgeAlarm).isEmpty())
        return;
    // A row that stays is sorted again, but acknowledging only lowers its rank, so it moves
    // towards the end among rows already visited.
    for (int row = static_cast<int>(alarms.size()) - 1; row >= 0; --row)
        acknowledgeRow(row);
}

// Does not ask the guard. An alarm that was already acknowledged still counts as listed, so the
// result tells whether the source has a row, not whether anything changed.
bool AlarmModel::acknowledgeSource(const QString &source)
{
    bool listedOne = false;
    for (int row = static_cast<int>(alarms.size()) - 1; row >= 0; --row) {
        if (alarms.at(row).source != source)
            continue;
        listedOne = true;
        acknowledgeRow(row);
    }
    return listedOne;
}

bool AlarmModel::shelve(int row, int minutes, const QString &reason, QString *error)
{
    if (row < 0 || row >= alarms.size()) {
        *error = tr("The alarm is no longer listed.");
        return false;
    }
    *error = refusalOf(AccessAction::ShelveAlarm);
    if (!error->isEmpty())
        return false;
    // Taken while the row still exists. If the shelf refuses, the alarm stays in the list
    // untouched.
    const AlarmTransition step = stepOf(alarms.at(row));
    if (!shelved->shelve(step, minutes, reason, who, error))
        return false;
    setAside(row);
    return true;
}

bool AlarmModel::unshelve(const QString &source, const QString &kind, QString *error)
{
    *error = refusalOf(AccessAction::ShelveAlarm);
    if (!error->isEmpty())
        return false;
    // One whose time ended meanwhile has left the shelf already.
    shelved->unshelve(source, kind, who);
    return true;
}

bool AlarmModel::takeOutOfService(const QString &name, const QString &reason, QString *error)
{
    *error = refusalOf(AccessAction::OutOfService);
    if (!error->isEmpty())
        return false;
    if (!outOfService->takeOut(name, reason, who, error))
        return false;
    // Backwards, since setAside() removes rows. Alarms of all kinds go, because being out of
    // service applies to the source as a whole.
    for (int row = static_cast<int>(alarms.size()) - 1; row >= 0; --row)
        if (alarms.at(row).source == name)
            setAside(row);
    return true;
}

bool AlarmModel::putInService(const QString &name)
{
    if (!refusalOf(AccessAction::OutOfService).isEmpty())
        return false;
    if (!outOfService->putBack(name, who))
        return false;
    // Tries each kind, as several alarms of the source may be aside. Those that are also shelved
    // stay there, because bringBack() asks keptAside() first.
    for (const Kind kind : kinds)
        bringBack(name, kindWord(kind));
    return true;
}

bool AlarmModel::isOutOfService(const QString &name) const
{
    return outOfService->contains(name);
}

// The two reasons differ in reach: the shelf holds one kind of a source, while out of service
// covers all its kinds. Either is enough.
bool AlarmModel::keptAside(const QString &source, const QString &kind) const
{
    return shelved->isShelved(source, kind) || outOfService->contains(source);
}

// Moves a row out of the list without calling tell(): the alarm's own state has not changed, and
// state() finds it in the aside list too. A restored alarm is dropped instead of kept, so
// bringBack() will not return it.
void AlarmModel::setAside(int row)
{
    const Alarm alarm = alarms.at(row);
    beginRemoveRows(QModelIndex(), row, row);
    alarms.removeAt(row);
    endRemoveRows();
    if (!alarm.atStartup)
        aside.append(alarm);
    emit alarmsChanged();
}

// Back in the list while it stands; one that cleared meanwhile goes as if it
// had never been put aside.
void AlarmModel::bringBack(const QString &source, const QString &kind)
{
    const int index = findBy(aside, source, kind);
    if (index < 0 || keptAside(source, kind))
        return;
    const Alarm alarm = aside.takeAt(index);
    // Listeners last heard that it was cleared but unacknowledged, so they are told it is now
    // gone.
    if (!alarm.active) {
        tell(alarm, stateOf(alarm), Normal);
        return;
    }
    insertAlarm(alarm);
    resort();
    emit alarmsChanged();
}

// Turns saved steps back into rows, skipping unknown kinds and a source and kind already listed.
// Nothing is journaled or announced, as these are not new events. The rows have no subject, so
// later code reaches them by source.
void AlarmModel::restore(const QList<AlarmTransition> &listed)
{
    for (const AlarmTransition &step : listed) {
        Kind kind;
        if (!kindFromWord(step.kind, &kind) || findBy(alarms, step.source, step.kind) >= 0)
            continue;
        Alarm alarm;
        alarm.kind = kind;
        alarm.source = step.source;
        alarm.raised = step.time;
        alarm.active = step.state != AlarmTransition::Cleared;
        alarm.acknowledged = step.state == AlarmTransition::Acknowledged;
        alarm.priority = priorities.of(step.source, step.kind);
        // Its text as it was written.
        alarm.numbers = {step.text};
        alarm.atStartup = true;
        insertAlarm(alarm);
    }
    resort();
    emit alarmsChanged();
}

// Removes the restored alarms of a source once it answers, whatever their state. Alarms raised in
// this run are left alone.
void AlarmModel::sourceAnswered(const QString &source)
{
    bool dropped = false;
    for (int row = static_cast<int>(alarms.size()) - 1; row >= 0; --row) {
        if (!alarms.at(row).atStartup || alarms.at(row).source != source)
            continue;
        removeAlarm(row);
        dropped = true;
    }
    if (dropped)
        emit alarmsChanged();
}

void AlarmModel::dropRestored(Kind kind, const QString &source)
{
    const int row = findBy(alarms, source, kindWord(kind));
    if (row >= 0 && alarms.at(row).atStartup)
        removeAlarm(row);
}

// An alarm kept aside still reports its real state here, unlike in the counts and in isActive(),
// which look at listed rows only.
AlarmModel::State AlarmModel::state(Kind kind, const QObject *subject) const
{
    const int row = find(kind, subject);
    if (row >= 0)
        return stateOf(alarms.at(row));
    const int hidden = findHidden(kind, subject);
    return hidden >= 0 ? stateOf(aside.at(hidden)) : Normal;
}

// An inactive alarm is always reported as unacknowledged. A listed one that is both cleared and
// acknowledged has already been removed, so Normal never comes from here.
AlarmModel::State AlarmModel::stateOf(const Alarm &alarm)
{
    if (!alarm.active)
        return ClearedUnacknowledged;
    return alarm.acknowledged ? ActiveAcknowledged : ActiveUnacknowledged;
}

int AlarmModel::activeCount() const
{
    return static_cast<int>(
        std::count_if(alarms.cbegin(), alarms.cend(), [](const Alarm &a) { return a.active; }));
}

int AlarmModel::unacknowledgedCount() const
{
    return static_cast<int>(std::count_if(alarms.cbegin(), alarms.cend(),
                                          [](const Alarm &a) { return !a.acknowledged; }));
}

// Restored alarms are left out, although unacknowledgedCount() includes them.
int AlarmModel::unacknowledgedHighCount() const
{
    return static_cast<int>(std::count_if(alarms.cbegin(), alarms.cend(), [](const Alarm &a) {
        return !a.acknowledged && !a.atStartup && a.priority == AlarmTransition::High;
    }));
}

bool AlarmModel::isActive(const QObject *subject) const
{
    return std::any_of(alarms.cbegin(), alarms.cend(),
                       [subject](const Alarm &a) { return a.subject == subject && a.active; });
}

bool AlarmModel::isActiveUnacknowledged(const QObject *subject) const
{
    return std::any_of(alarms.cbegin(), alarms.cend(), [subject](const Alarm &a) {
        return a.subject == subject && a.active && !a.acknowledged;
    });
}

// std::min picks the more urgent because High sorts before Low. The separate flag tells "only Low
// alarms" from "no alarm", which gives High.
AlarmTransition::Priority AlarmModel::priority(const QObject *subject) const
{
    AlarmTransition::Priority most = AlarmTransition::Low;
    bool any = false;
    for (const Alarm &a : alarms) {
        if (a.subject != subject || !a.active)
            continue;
        most = std::min(most, a.priority);
        any = true;
    }
    return any ? most : AlarmTransition::High;
}

// Unlike priority(), this gives Low when nothing is active, so ask activeCount() if the difference
// matters. Restored alarms that were active count too.
AlarmTransition::Priority AlarmModel::highestActivePriority() const
{
    AlarmTransition::Priority most = AlarmTransition::Low;
    for (const Alarm &a : alarms)
        if (a.active)
            most = std::min(most, a.priority);
    return most;
}

bool AlarmModel::isUnacknowledged(int row) const
{
    return row >= 0 && row < alarms.size() && !alarms.at(row).acknowledged;
}

bool AlarmModel::inFlood() const
{
    return floods->inFlood();
}

// The row must exist; unlike isUnacknowledged(), this does not check it.
QString AlarmModel::text(int row) const
{
    return logText(alarms.at(row));
}

QList<AlarmTransition> AlarmModel::listed() const
{
    QList<AlarmTransition> steps;
    for (const Alarm &alarm : alarms)
        steps.append(stepOf(alarm));
    return steps;
}

// The form in which alarms are saved and later given to restore(). Cleared is tested first, so it
// wins over the acknowledged flag.
AlarmTransition AlarmModel::stepOf(const Alarm &alarm)
{
    AlarmTransition step;
    step.time = alarm.raised;
    step.source = alarm.source;
    step.kind = kindWord(alarm.kind);
    step.priority = alarm.priority;
    step.state = !alarm.active        ? AlarmTransition::Cleared
                 : alarm.acknowledged ? AlarmTransition::Acknowledged
                                      : AlarmTransition::Raised;
    step.text = logText(alarm);
    return step;
}

// Appends the alarm at the end with a fresh id, by which resort() recognises it. Callers sort and
// emit alarmsChanged afterwards, which lets restore() do both once for many rows.
void AlarmModel::insertAlarm(const Alarm &given)
{
    Alarm alarm = given;
    alarm.id = nextId++;
    const int row = static_cast<int>(alarms.size());
    beginInsertRows(QModelIndex(), row, row);
    alarms.append(alarm);
    endInsertRows();
}

// Restored alarms are skipped because they carry no subject; findBy() does find them.
int AlarmModel::find(Kind kind, const QObject *subject) const
{
    for (int row = 0; row < alarms.size(); ++row)
        if (alarms.at(row).kind == kind && alarms.at(row).subject == subject &&
            !alarms.at(row).atStartup)
            return row;
    return -1;
}

int AlarmModel::findHidden(Kind kind, const QObject *subject) const
{
    for (int index = 0; index < aside.size(); ++index)
        if (aside.at(index).kind == kind && aside.at(index).subject == subject)
            return index;
    return -1;
}

int AlarmModel::findBy(const QList<Alarm> &list, const QString &source, const QString &kind) const
{
    for (int index = 0; index < list.size(); ++index)
        if (list.at(index).source == source && kindWord(list.at(index).kind) == kind)
            return index;
    return -1;
}

void AlarmModel::journal(const char *what, const Alarm &alarm) const
{
    logMessage(
        QStringLiteral("%1: [%2] %3").arg(QLatin1String(what), alarm.source, logText(alarm)));
}

// The casts carry the numeric values over, so the kinds and states here must keep the same order
// as those of AlarmChange.
void AlarmModel::tell(const Alarm &alarm, State before, State after)
{
    // Alarms of the run before are no changes of this one.
    if (alarm.atStartup)
        return;
    AlarmChange change;
    change.kind = AlarmChange::Kind(alarm.kind);
    change.source = alarm.source;
    change.numbers = alarm.numbers;
    change.before = AlarmChange::State(before);
    change.after = AlarmChange::State(after);
    change.at = clock->now().toMSecsSinceEpoch();
    emit alarmChanged(alarm.subject, change);
}

// Reports the row before sorting, while the number still points at the changed alarm. Afterwards
// it may belong to another one, so callers must not use it again.
void AlarmModel::rowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, ReturnedColumn));
    resort();
    emit alarmsChanged();
}

void AlarmModel::removeAlarm(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    alarms.removeAt(row);
    endRemoveRows();
    emit alarmsChanged();
}

// Compares in a fixed order, each rule deciding only when those before it tie. In a flood the
// source name comes first, so a cleared alarm of "A" stands above an active one of "B". Otherwise
// it is state, alarms of this run before restored ones, priority, then the newest.
bool AlarmModel::listedBefore(const Alarm &a, const Alarm &b) const
{
    if (floods->inFlood() && a.source != b.source)
        return a.source < b.source;
    const int rankA = stateRank(a.active, a.acknowledged);
    const int rankB = stateRank(b.active, b.acknowledged);
    if (rankA != rankB)
        return rankA < rankB;
    if (a.atStartup != b.atStartup)
        return !a.atStartup;
    if (a.priority != b.priority)
        return a.priority < b.priority;
    return a.raised > b.raised;
}

// Selections and the current row follow their alarms.
void AlarmModel::resort()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<quint64> ids;
    // The ids are read before sorting, while the persistent indexes still match their rows.
    for (const QModelIndex &index : before)
        ids.append(alarms.at(index.row()).id);
    // Stable, so alarms that compare equal keep their places and do not jump about at each change.
    std::stable_sort(alarms.begin(), alarms.end(),
                     [this](const Alarm &a, const Alarm &b) { return listedBefore(a, b); });
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        // The search cannot fail, as sorting only reorders the alarms. Each index keeps its column
        // and takes the new row of its alarm.
        const auto it = std::find_if(alarms.cbegin(), alarms.cend(),
                                     [&](const Alarm &a) { return a.id == ids.at(i); });
        after.append(index(int(it - alarms.cbegin()), before.at(i).column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Untranslated, so the log reads the same in any interface language. A restored alarm carries its
// whole saved text as its first number and returns it as it is, so the text survives repeated
// restarts unchanged.
QString AlarmModel::logText(const Alarm &alarm)
{
    if (alarm.atStartup && !alarm.numbers.isEmpty())
        return alarm.numbers.first();
    switch (alarm.kind) {
    case AbnormalFlow:
        return QStringLiteral("abnormal flow: set %1, flow %2")
            .arg(alarm.numbers.value(0), alarm.numbers.value(1));
    case NoAnswer:
        return QStringLiteral("no answer");
    case NoLink:
        return QStringLiteral("no link to the server");
    case SensorHighHigh:
    case SensorHigh:
    case SensorLow:
    case SensorLowLow:
    case SensorBad:
    case SupplyLow:
    case SupplyEmpty:
        break;
    }
    return sensorLogText(alarm.kind, alarm.numbers);
}

QString AlarmModel::sensorLogText(Kind kind, const QStringList &numbers)
{
    return SensorAlarmText::text(kindWord(kind), numbers);
}

// The translated counterpart of logText(), for the table. Restored alarms show their saved text,
// since their separate numbers are no longer known.
QString AlarmModel::shownText(const Alarm &alarm)
{
    if (alarm.atStartup)
        return logText(alarm);
    // value() gives an empty text for a number that is missing, so a short list does no harm.
    // Without a unit, "above H: 7.2 " ends in a space, which trimmed() removes.
    const QString value = alarm.numbers.value(0);
    const QString unit = alarm.numbers.value(1);
    switch (alarm.kind) {
    case AbnormalFlow:
        return tr("abnormal flow: set %1, flow %2")
            .arg(alarm.numbers.value(0), alarm.numbers.value(1));
    case NoAnswer:
        return tr("no answer");
    case NoLink:
        return tr("no link to the server");
    case SensorHighHigh:
        return tr("above HH: %1 %2").arg(value, unit).trimmed();
    case SensorHigh:
        return tr("above H: %1 %2").arg(value, unit).trimmed();
    case SensorLow:
        return tr("below L: %1 %2").arg(value, unit).trimmed();
    case SensorLowLow:
        return tr("below LL: %1 %2").arg(value, unit).trimmed();
    case SensorBad:
        return tr("bad: reads %1").arg(value);
    case SupplyLow:
        return tr("supply low: %1 %").arg(value);
    case SupplyEmpty:
        return tr("supply empty: %1 %2").arg(value, unit).trimmed();
    }
    return QString();
}

int AlarmModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(alarms.size());
}

int AlarmModel::columnCount(const QModelIndex &parent) const
{
    // ReturnedColumn has to remain the last column; rowChanged() relies on it as well.
    return parent.isValid() ? 0 : ReturnedColumn + 1;
}

QVariant AlarmModel::cell(const Alarm &alarm, int column) const
{
    switch (column) {
    case RaisedColumn:
        return timeText(alarm.raised);
    case PriorityColumn:
        return AlarmPriorityStyle::name(alarm.priority);
    case SourceColumn:
        return alarm.source;
    case TextColumn:
        return shownText(alarm);
    case StateColumn: {
        const QString state = alarm.active ? tr("Active") : tr("Cleared");
        return alarm.atStartup ? tr("%1 (at start-up)").arg(state) : state;
    }
    case AcknowledgedColumn:
        return alarm.acknowledged ? tr("Yes") : tr("No");
    case ReturnedColumn:
        return timeText(alarm.returned);
    }
    return QVariant();
}

// Active alarms stand out in their priority's colour, unacknowledged ones the more.
QVariant AlarmModel::background(const Alarm &alarm)
{
    if (!alarm.active)
        return QVariant();
    const QColor strong = AlarmPriorityStyle::colour(alarm.priority);
    const QColor white(255, 255, 255);
    // The share of the priority colour mixed into white. For pure red, the green part is 255 - 255
    // * 0.45, cut to 140, when unacknowledged, and 204 at 0.2 when acknowledged.
    const double share = alarm.acknowledged ? 0.2 : 0.45;
    return QBrush(QColor(int(white.red() + (strong.red() - white.red()) * share),
                         int(white.green() + (strong.green() - white.green()) * share),
                         int(white.blue() + (strong.blue() - white.blue()) * share)));
}

QVariant AlarmModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= alarms.size())
        return QVariant();
    const Alarm &alarm = alarms.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cell(alarm, index.column());
    case Qt::DecorationRole:
        if (index.column() == PriorityColumn)
            return AlarmPriorityStyle::icon(alarm.priority);
        return QVariant();
    case Qt::BackgroundRole:
        return background(alarm);
    case Qt::ForegroundRole:
        // Black text goes with the light backgrounds of active rows, whatever the view's palette.
        // Cleared rows have no background of their own and keep the view's colours.
        return alarm.active ? QVariant(QBrush(QColor(0, 0, 0))) : QVariant();
    case PriorityRole:
        return int(alarm.priority);
    }
    return QVariant();
}

QVariant AlarmModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles are left to Qt's defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case RaisedColumn:
        return tr("Raised");
    case PriorityColumn:
        return tr("Priority");
    case SourceColumn:
        return tr("Source");
    case TextColumn:
        return tr("Text");
    case StateColumn:
        return tr("State");
    case AcknowledgedColumn:
        return tr("Acknowledged");
    case ReturnedColumn:
        return tr("Returned");
    }
    return QVariant();
}
