#include "trend/boundedseries.h"

#include <algorithm>

namespace {

qint64 bucketOf(qint64 msecs, qint64 bucket)
{
    return msecs >= 0 ? msecs / bucket : -((bucket - 1 - msecs) / bucket);
}

// Thins [begin, end) to the first, lowest, highest and last point of each
// bucket, in time order; returns the new end.
QList<TrendPoint>::iterator thin(QList<TrendPoint>::iterator begin, QList<TrendPoint>::iterator end,
                                 qint64 bucket)
{
    auto out = begin;
    for (auto first = begin; first != end;) {
        const qint64 key = bucketOf(first->msecs, bucket);
        auto stop = first;
        auto low = first;
        auto high = first;
        while (stop != end && bucketOf(stop->msecs, bucket) == key) {
            if (stop->value < low->value)
                low = stop;
            if (stop->value > high->value)
                high = stop;
            ++stop;
        }
        auto keep = [&out](QList<TrendPoint>::iterator point) { *out++ = *point; };
        const auto last = std::prev(stop);
        keep(first);
        const auto early = std::min(low, high);
        const auto late = std::max(low, high);
        if (early != first && early != last)
            keep(early);
        if (late != first && late != last && late != early)
            keep(late);
        if (last != first)
            keep(last);
        first = stop;
    }
    return out;
}

} // namespace

BoundedSeries::BoundedSeries(const QString &name, qint64 keptMsecs) : data(name), kept(keptMsecs) {}

void BoundedSeries::add(qint64 msecs, double value)
{
    const qsizetype before = data.points.size();
    data.append(msecs, value);
    if (data.points.size() == before)
        return;
    thinFineTail();
    if (msecs >= nextCoarsening)
        coarsen(msecs);
}

// Only the newest bucket can have grown: its points are at the end.
void BoundedSeries::thinFineTail()
{
    QList<TrendPoint> &points = data.points;
    const qint64 key = bucketOf(points.constLast().msecs, fineBucket);
    qsizetype first = points.size() - 1;
    while (first > coarseEnd && bucketOf(points.at(first - 1).msecs, fineBucket) == key)
        --first;
    if (points.size() - first <= 4)
        return;
    const auto end = thin(points.begin() + first, points.end(), fineBucket);
    points.erase(end, points.end());
}

// Once a second: what left the last minute is thinned to seconds, what left
// the kept span is dropped.
void BoundedSeries::coarsen(qint64 now)
{
    nextCoarsening = now + coarseBucket;
    QList<TrendPoint> &points = data.points;
    const qint64 fineFrom = (bucketOf(now - fineSpan, coarseBucket)) * coarseBucket;
    const auto fineStart =
        std::lower_bound(points.begin() + coarseEnd, points.end(), fineFrom,
                         [](const TrendPoint &p, qint64 t) { return p.msecs < t; });
    const auto thinnedEnd = thin(points.begin() + coarseEnd, fineStart, coarseBucket);
    const auto erasedUntil = points.erase(thinnedEnd, fineStart);
    coarseEnd = erasedUntil - points.begin();
    // The last point before the span is what held at its start.
    const auto inSpan = std::lower_bound(points.begin(), points.begin() + coarseEnd, now - kept,
                                         [](const TrendPoint &p, qint64 t) { return p.msecs < t; });
    if (inSpan - points.begin() > 1) {
        const qsizetype dropped = (inSpan - points.begin()) - 1;
        points.erase(points.begin(), points.begin() + dropped);
        coarseEnd -= dropped;
    }
}
