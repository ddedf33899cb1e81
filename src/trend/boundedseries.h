#pragma once

#include "trend/trendseries.h"

// A live series whose memory stays bounded however often its device reports:
// at most four points per 50 ms within the last minute, four per second
// before that (the first, lowest, highest and last of each), nothing older
// than the span kept but the value that held at its start.
class BoundedSeries
{
public:
    static constexpr qint64 fineBucket = 50;
    static constexpr qint64 coarseBucket = 1000;
    static constexpr qint64 fineSpan = 60 * 1000;

    explicit BoundedSeries(const QString &name, qint64 keptMsecs);

    void add(qint64 msecs, double value);
    const TrendSeries &series() const { return data; }

private:
    void thinFineTail();
    void coarsen(qint64 now);

    TrendSeries data;
    qint64 kept;
    // Points before this index are already thinned to the coarse buckets.
    qsizetype coarseEnd = 0;
    qint64 nextCoarsening = 0;
};
