/*
 * Keeps alarms on a shelf for a limited time and tells when they come off it. shelve() adds an
 * entry with its end time, noteRaised() and noteCleared() keep track of whether the condition is
 * there meanwhile, and release() takes the entry out, called by unshelve() or, when the time is
 * up, by advance(). One timer serves all entries, so schedule() runs after each change to the
 * shelf.
 */
#include "alarms/alarmshelf.h"

#include <algorithm>

#include <QTimer>

namespace {

// A clock set forward or back is noticed within this time.
constexpr qint64 longestWaitMs = 60 * 1000;

} // namespace

AlarmShelf::AlarmShelf(Options options, const AlarmClock *clock, QObject *parent)
    : QObject(parent), opts(options), clock(clock), timer(new QTimer(this))
{
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &AlarmShelf::advance);
}

QString AlarmShelf::reasonProblem(const QString &reason)
{
    // Measured as shelve() stores it, so blanks at the ends or in a row do not count towards the
    // length.
    const QString text = reason.simplified();
    if (text.isEmpty())
        return tr("A reason is required.");
    if (text.size() > maxReasonLength)
        return tr("The reason is longer than %1 characters.").arg(maxReasonLength);
    return QString();
}

// Checks everything before it changes anything: on false the shelf is as it was and *error holds
// the text to show. On true *error is empty.
bool AlarmShelf::shelve(const AlarmTransition &alarm, int minutes, const QString &reason,
                        const QString &who, QString *error)
{
    if (minutes < 1 || minutes > opts.maxMinutes) {
        *error = tr("The time on the shelf is 1 to %1 minutes.").arg(opts.maxMinutes);
        return false;
    }
    *error = reasonProblem(reason);
    if (!error->isEmpty())
        return false;
    // Refusing a second entry keeps source and kind unique on the shelf, which find() relies on
    // when it returns the first match.
    if (find(alarm.source, alarm.kind) >= 0) {
        *error = tr("The alarm is shelved already.");
        return false;
    }
    // The entry starts as active; a noteCleared() that comes later corrects this. The qint64 keeps
    // the seconds from overflowing an int.
    Entry entry{alarm, clock->now().addSecs(qint64(minutes) * 60), true};
    entry.alarm.time = clock->now();
    entry.alarm.state = AlarmTransition::Shelved;
    entry.alarm.who = who;
    entry.alarm.reason = reason.simplified();
    shelved.append(entry);
    emit journal(QStringLiteral("Alarm shelved: [%1] %2 for %3 min: %4")
                     .arg(alarm.source, alarm.text)
                     .arg(minutes)
                     .arg(entry.alarm.reason));
    emit transition(entry.alarm);
    schedule();
    return true;
}

bool AlarmShelf::unshelve(const QString &source, const QString &kind, const QString &who)
{
    const int index = find(source, kind);
    if (index < 0)
        return false;
    release(index, who);
    schedule();
    return true;
}

void AlarmShelf::noteRaised(const QString &source, const QString &kind)
{
    const int index = find(source, kind);
    if (index >= 0)
        shelved[index].active = true;
}

void AlarmShelf::noteCleared(const QString &source, const QString &kind)
{
    const int index = find(source, kind);
    // The entry stays on the shelf until its time is up, even with the condition gone.
    if (index >= 0)
        shelved[index].active = false;
}

bool AlarmShelf::isShelved(const QString &source, const QString &kind) const
{
    return find(source, kind) >= 0;
}

void AlarmShelf::advance()
{
    const QDateTime now = clock->now();
    // From the end: a released entry leaves the ones before it in place.
    for (int index = int(shelved.size()) - 1; index >= 0; --index)
        if (shelved.at(index).until <= now)
            release(index, QString());
    schedule();
}

int AlarmShelf::find(const QString &source, const QString &kind) const
{
    for (int index = 0; index < shelved.size(); ++index)
        if (shelved.at(index).alarm.source == source && shelved.at(index).alarm.kind == kind)
            return index;
    return -1;
}

void AlarmShelf::release(int index, const QString &who)
{
    // Taken out before the signals go out, so a receiver that asks isShelved() already gets false.
    // The last signal passes on whether the condition is still there.
    const Entry entry = shelved.takeAt(index);
    AlarmTransition step = entry.alarm;
    step.time = clock->now();
    step.state = AlarmTransition::Unshelved;
    step.who = who;
    step.reason.clear();
    emit journal(QStringLiteral("Alarm unshelved: [%1] %2").arg(step.source, step.text));
    emit transition(step);
    emit unshelved(step.source, step.kind, entry.active);
}

void AlarmShelf::schedule()
{
    if (shelved.isEmpty()) {
        timer->stop();
        return;
    }
    const auto first =
        std::min_element(shelved.cbegin(), shelved.cend(),
                         [](const Entry &a, const Entry &b) { return a.until < b.until; });
    // An end already past gives 0, so the timer fires at once. An end 150 s away is reached in
    // waits of 60, 60 and 30 s; advance() releases nothing on the first two.
    const qint64 wait = std::clamp(clock->now().msecsTo(first->until), qint64(0), longestWaitMs);
    timer->start(int(wait));
}
