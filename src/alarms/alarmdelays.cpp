/*
 * Holds back raises and clears until a condition has lasted as long as its source's delays ask.
 * `held` has one entry for each kind and source: WaitingOn until the on delay is over, Active once
 * raised, WaitingOff while a clear is pending. raise and clear move entries between these phases,
 * and schedule sets one timer to the earliest deadline, at which advance emits what is due.
 * Conditions without any delay pass straight through.
 */
#include "alarms/alarmdelays.h"

#include <algorithm>

#include <QRegularExpression>
#include <QTimer>

namespace {

// The longest single run of the timer. If nothing is due when it ends, advance just schedules
// again, so a clock that was set forward is noticed within a minute.
constexpr qint64 longestWaitMs = 60 * 1000;
// A day is more than any delay of a chattering source needs.
constexpr double longestDelaySeconds = 24 * 3600;

// Takes fractions: "2.5" gives 2500 ms. On failure *ms is left alone.
bool readSeconds(const QString &text, qint64 *ms)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    // Written as a negated range so that "nan", which fails both comparisons, is refused too.
    if (!ok || !(seconds >= 0 && seconds <= longestDelaySeconds))
        return false;
    *ms = qint64(seconds * 1000);
    return true;
}

} // namespace

AlarmDelays::Delays AlarmDelays::fromLines(const QStringList &lines, QStringList *problems)
{
    Delays result;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &line : lines) {
        QStringList items = line.simplified().split(blanks, Qt::SkipEmptyParts);
        Delay delay;
        const bool complete = items.size() >= 3;
        // The delays are read from the end, since a name may hold blanks: "Pump 3" 5 10 gives 5000
        // ms on, 10000 ms off and the name Pump 3, its quotes dropped below. `complete` is tested
        // first to keep the indexes in range.
        if (!complete || !readSeconds(items.at(items.size() - 1), &delay.offMs) ||
            !readSeconds(items.at(items.size() - 2), &delay.onMs)) {
            problems->append(QStringLiteral("Skipping ALARM_DELAY [%1] : %2")
                                 .arg(line.simplified(),
                                      complete
                                          ? QStringLiteral("the delays are 0 to 86400 seconds")
                                          : QStringLiteral("needs NAME ON_SECONDS OFF_SECONDS")));
            continue;
        }
        QString name = items.mid(0, items.size() - 2).join(QLatin1Char(' '));
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) &&
            name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        // A later line for the same name replaces the earlier one.
        result.insert(name, delay);
    }
    return result;
}

AlarmDelays::AlarmDelays(Delays delays, const AlarmClock *clock, QObject *parent)
    : QObject(parent), delays(std::move(delays)), clock(clock), timer(new QTimer(this))
{
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &AlarmDelays::advance);
}

void AlarmDelays::raise(const AlarmTransition &condition)
{
    const Delay delay = delays.value(condition.source);
    const auto it = held.find(key(condition));
    if (it == held.end()) {
        if (delay.onMs == 0 && delay.offMs == 0) {
            emit raised(condition);
            return;
        }
        // Raised at once, but kept in `held`: clear needs the Active entry to start the off delay.
        if (delay.onMs == 0) {
            held.insert(key(condition), Held{condition, Active, QDateTime()});
            emit raised(condition);
            return;
        }
        held.insert(key(condition), Held{condition, WaitingOn, clock->now().addMSecs(delay.onMs)});
        schedule();
        return;
    }
    // The newest condition is kept but the deadline is not moved. With an on delay of 5 s, raises
    // at 0 s and 3 s lead to one signal at 5 s, carrying the second condition.
    it->condition = condition;
    if (it->phase == WaitingOn)
        return;
    // A pending clear is dropped here, so receivers get another raised without a cleared in
    // between.
    it->phase = Active;
    emit raised(condition);
}

void AlarmDelays::clear(const AlarmTransition &condition)
{
    const Delay delay = delays.value(condition.source);
    const auto it = held.find(key(condition));
    if (it == held.end()) {
        emit cleared(condition);
        return;
    }
    // It went away before its on delay was over, so neither its raise nor its clear is emitted.
    if (it->phase == WaitingOn) {
        held.erase(it);
        schedule();
        return;
    }
    // A repeated clear does not push the deadline back.
    if (it->phase == WaitingOff)
        return;
    if (delay.offMs == 0) {
        // Erased before the signal, as a receiver may call raise again at once.
        held.erase(it);
        emit cleared(condition);
        return;
    }
    it->phase = WaitingOff;
    it->condition = condition;
    it->deadline = clock->now().addMSecs(delay.offMs);
    schedule();
}

void AlarmDelays::advance()
{
    const QDateTime now = clock->now();
    QList<AlarmTransition> toRaise;
    QList<AlarmTransition> toClear;
    for (auto it = held.begin(); it != held.end();) {
        if (it->phase == Active || it->deadline > now) {
            ++it;
            continue;
        }
        AlarmTransition condition = it->condition;
        // The signal carries the time the delay was found to be over, not the time the condition
        // began or ended.
        condition.time = now;
        if (it->phase == WaitingOn) {
            toRaise.append(condition);
            it->phase = Active;
            ++it;
        } else {
            toClear.append(condition);
            it = held.erase(it);
        }
    }
    schedule();
    // Outside the walk: a receiver may come back with a new raise or clear.
    for (const AlarmTransition &condition : std::as_const(toRaise))
        emit raised(condition);
    for (const AlarmTransition &condition : std::as_const(toClear))
        emit cleared(condition);
}

QString AlarmDelays::key(const AlarmTransition &condition)
{
    // The newline keeps the parts apart; without it, kind "ab" with source "c" and kind "a" with
    // source "bc" would share a key.
    return condition.kind + QLatin1Char('\n') + condition.source;
}

void AlarmDelays::schedule()
{
    QDateTime first;
    // Active entries wait for nothing, so their deadline is ignored.
    for (const Held &h : std::as_const(held))
        if (h.phase != Active && (!first.isValid() || h.deadline < first))
            first = h.deadline;
    if (!first.isValid()) {
        timer->stop();
        return;
    }
    // A deadline already past gives 0 and fires from the event loop, not from within this call. A
    // wait of 90 s runs as 60 s and then 30 s.
    timer->start(int(std::clamp(clock->now().msecsTo(first), qint64(0), longestWaitMs)));
}
