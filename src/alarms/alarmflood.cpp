/*
 * Counts the raise times inside a sliding window and switches a flood state with two marks, so
 * that a count between them keeps the present state. noteRaised() is the way in; while a flood
 * lasts a timer calls advance(), since time passing alone can end it. Both drop the old times
 * first and set the timer again last.
 */
#include "alarms/alarmflood.h"

#include <algorithm>

#include <QTimer>

namespace {

constexpr qint64 longestWaitMs = 60 * 1000;
constexpr qsizetype maxKept = 10000;

} // namespace

AlarmFlood::AlarmFlood(Options options, const AlarmClock *clock, QObject *parent)
    : QObject(parent), opts(options), clock(clock), timer(new QTimer(this))
{
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &AlarmFlood::advance);
}

void AlarmFlood::noteRaised()
{
    raised.append(clock->now());
    forgetOld();
    // Far above both marks the oldest times no longer matter.
    if (raised.size() > maxKept)
        raised.removeFirst();
    // With the default marks the 11th time in the window starts a flood; it lasts through counts
    // of 10 down to 5 and ends at 4.
    if (!flooding && raised.size() > opts.startAbove) {
        flooding = true;
        start = clock->now();
        emit journal(QStringLiteral("Alarm flood started: %1 alarms raised in %2 min")
                         .arg(raised.size())
                         .arg(opts.windowMs / 60000));
        emit floodChanged(true);
    }
    schedule();
}

int AlarmFlood::recentCount()
{
    forgetOld();
    return int(raised.size());
}

void AlarmFlood::advance()
{
    forgetOld();
    if (flooding && raised.size() < opts.endBelow) {
        flooding = false;
        emit journal(QStringLiteral("Alarm flood ended: %1 alarms raised in %2 min")
                         .arg(raised.size())
                         .arg(opts.windowMs / 60000));
        emit floodChanged(false);
    }
    schedule();
}

void AlarmFlood::forgetOld()
{
    const QDateTime oldest = clock->now().addMSecs(-opts.windowMs);
    // The strict comparison drops a time exactly windowMs old, so the timer set for that moment
    // finds it gone.
    const auto kept = std::find_if(raised.cbegin(), raised.cend(),
                                   [&oldest](const QDateTime &t) { return t > oldest; });
    raised.erase(raised.cbegin(), kept);
}

void AlarmFlood::schedule()
{
    // Only a flood has to notice that time passed.
    if (!flooding || raised.isEmpty()) {
        timer->stop();
        return;
    }
    const QDateTime next = raised.first().addMSecs(opts.windowMs);
    timer->start(int(std::clamp(clock->now().msecsTo(next), qint64(0), longestWaitMs)));
}
