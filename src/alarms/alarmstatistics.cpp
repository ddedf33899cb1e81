/*
 * Turns a list of alarm transitions into the figures of a Result, keeping no state between calls.
 * compute() walks the list once: raises up to `now` feed the averages when they lie within the
 * last `days` days, and the bars, priority counts and lastDay when they lie within the last 24
 * hours. topSources() and chattering() then work on lastDay alone, while standing() gets the whole
 * list, as an alarm may stand since long before yesterday. Only standing() depends on the time
 * order of the input.
 */
#include "alarms/alarmstatistics.h"

#include <algorithm>

#include <QHash>
#include <QMap>

namespace {

bool moreFirst(const AlarmStatistics::Count &a, const AlarmStatistics::Count &b)
{
    // Equal counts go by source name, because QHash hands out its keys in no fixed order and the
    // list would otherwise shuffle between calls.
    return a.count != b.count ? a.count > b.count : a.source < b.source;
}

QString alarmKey(const AlarmTransition &t)
{
    // The line break keeps kind "l" of source "l1" apart from kind "ll" of source "1".
    return t.kind + QLatin1Char('\n') + t.source;
}

} // namespace

double AlarmStatistics::Result::share(AlarmTransition::Priority priority) const
{
    // 100.0 forces a floating division: 3 of 12 raises give 25. Without raises the share is 0
    // instead of a division by zero.
    return raised == 0 ? 0 : 100.0 * byPriority[priority] / raised;
}

AlarmStatistics::Result AlarmStatistics::compute(const QList<AlarmTransition> &transitions,
                                                 const QDateTime &now, int days)
{
    Result result;
    // Bars end at the next full ten minutes, so that they stay put as time goes.
    const qint64 nowSeconds = now.toSecsSinceEpoch();
    // At second 1250 this is (2 + 1) * 600 = 1800, and at exactly 1200 it is 1800 too, so `now`
    // always falls inside the last bar.
    const qint64 end = (nowSeconds / barSeconds + 1) * barSeconds;
    result.from = QDateTime::fromSecsSinceEpoch(end - barCount * barSeconds);
    result.perTenMinutes = QList<int>(barCount, 0);

    const QDateTime dayAgo = now.addSecs(-24 * 3600);
    const QDateTime averagesFrom = now.addDays(-days);
    QList<AlarmTransition> lastDay;
    int averaged = 0;
    QDateTime earliest;
    for (const AlarmTransition &t : transitions) {
        if (t.state != AlarmTransition::Raised || t.time > now)
            continue;
        if (t.time >= averagesFrom) {
            ++averaged;
            if (!earliest.isValid() || t.time < earliest)
                earliest = t.time;
        }
        if (t.time < dayAgo)
            continue;
        lastDay.append(t);
        const qint64 bar =
            (t.time.toSecsSinceEpoch() - result.from.toSecsSinceEpoch()) / barSeconds;
        if (bar >= 0 && bar < barCount)
            ++result.perTenMinutes[bar];
        ++result.byPriority[t.priority];
    }
    result.raised = int(lastDay.size());
    if (averaged > 0) {
        // At least an hour, so that a first alarm is not an alarm rate.
        const double hours = std::max(1.0, earliest.secsTo(now) / 3600.0);
        // Six raises, the first 30 minutes ago, count as one hour: 6 per hour, 144 per day. With
        // the first 12 hours ago they give 0.5 and 12.
        const double spanHours = std::min(hours, days * 24.0);
        result.perHour = averaged / spanHours;
        result.perDay = result.perHour * 24;
    }
    result.topSources = topSources(lastDay);
    result.chattering = chattering(lastDay);
    result.standing = standing(transitions, now);
    return result;
}

QList<AlarmStatistics::Count> AlarmStatistics::topSources(const QList<AlarmTransition> &raised)
{
    QHash<QString, int> counts;
    for (const AlarmTransition &t : raised)
        ++counts[t.source];
    QList<Count> result;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        result.append({it.key(), it.value()});
    // Sorted before the cut, so that the sources dropped are those with the fewest raises.
    std::sort(result.begin(), result.end(), moreFirst);
    if (result.size() > topCount)
        result.resize(topCount);
    return result;
}

QList<AlarmStatistics::Count> AlarmStatistics::chattering(const QList<AlarmTransition> &raised)
{
    QMap<QString, QList<QDateTime>> times;
    for (const AlarmTransition &t : raised)
        times[t.source].append(t.time);
    QList<Count> result;
    for (auto it = times.begin(); it != times.end(); ++it) {
        QList<QDateTime> &list = it.value();
        // The window below needs ascending times.
        std::sort(list.begin(), list.end());
        int most = 0;
        qsizetype first = 0;
        for (qsizetype last = 0; last < list.size(); ++last) {
            // `first` moves up until the window spans at most 60 seconds; it cannot pass `last`,
            // whose distance to itself is 0. Raises at 0, 30, 60 and 61 seconds give 3 at second
            // 60, then again 3 from 30 to 61.
            while (list.at(first).secsTo(list.at(last)) > chatteringSeconds)
                ++first;
            most = std::max(most, int(last - first + 1));
        }
        if (most >= chatteringRaises)
            result.append({it.key(), most});
    }
    std::sort(result.begin(), result.end(), moreFirst);
    return result;
}

QList<AlarmStatistics::Standing>
AlarmStatistics::standing(const QList<AlarmTransition> &transitions, const QDateTime &now)
{
    // Active since its last raise after a clear (a repeated raise is the
    // same alarm still standing).
    QMap<QString, Standing> active;
    for (const AlarmTransition &t : transitions) {
        if (t.time > now)
            continue;
        // Only the first raise is inserted, so `since` stays put when the alarm repeats.
        // Acknowledging or shelving changes nothing here; just a clear ends the standing.
        if (t.state == AlarmTransition::Raised && !active.contains(alarmKey(t)))
            active.insert(alarmKey(t), {t.source, t.kind, t.text, t.time});
        else if (t.state == AlarmTransition::Cleared)
            active.remove(alarmKey(t));
    }
    QList<Standing> result;
    for (const Standing &s : std::as_const(active))
        if (s.since.secsTo(now) > standingSeconds)
            result.append(s);
    // The map is ordered by key, so the longest standing alarms have to be brought to the front
    // here.
    std::sort(result.begin(), result.end(),
              [](const Standing &a, const Standing &b) { return a.since < b.since; });
    return result;
}
