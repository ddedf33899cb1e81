/*
 * Keeps one AlarmTransition for each device out of service, found by its name. takeOut() and
 * putBack() first change the list, then emit the journal line, the step for the history and
 * changed(), so a slot that asks contains() gets the new state.
 */
#include "alarms/outofservicelist.h"

#include "alarms/alarmshelf.h"

OutOfServiceList::OutOfServiceList(const AlarmClock *clock, QObject *parent)
    : QObject(parent), clock(clock)
{
}

bool OutOfServiceList::takeOut(const QString &name, const QString &reason, const QString &who,
                               QString *error)
{
    *error = AlarmShelf::reasonProblem(reason);
    // An empty text means the reason will do, so *error is also cleared on success.
    if (!error->isEmpty())
        return false;
    if (contains(name)) {
        *error = tr("[%1] is out of service already.").arg(name);
        return false;
    }
    AlarmTransition step;
    step.time = clock->now();
    step.source = name;
    step.state = AlarmTransition::Suppressed;
    step.who = who;
    // simplified() turns line breaks and runs of blanks into single blanks, which keeps the
    // journal entry on one line.
    step.reason = reason.simplified();
    devices.append(step);
    // JournalEntry::kindOf() files this line under alarms by its opening words.
    emit journal(QStringLiteral("Out of service: [%1]: %2").arg(name, step.reason));
    emit transition(step);
    emit changed(name, true);
    return true;
}

bool OutOfServiceList::putBack(const QString &name, const QString &who)
{
    const int index = find(name);
    if (index < 0)
        return false;
    // The stored record is reused for the closing step, with new time, state and person.
    AlarmTransition step = devices.takeAt(index);
    step.time = clock->now();
    step.state = AlarmTransition::Unsuppressed;
    step.who = who;
    step.reason.clear();
    emit journal(QStringLiteral("In service: [%1]").arg(name));
    emit transition(step);
    emit changed(name, false);
    return true;
}

bool OutOfServiceList::contains(const QString &name) const
{
    return find(name) >= 0;
}

int OutOfServiceList::find(const QString &name) const
{
    for (int index = 0; index < devices.size(); ++index)
        if (devices.at(index).source == name)
            return index;
    return -1;
}
