#pragma once

#include <QList>
#include <QPointF>

class TrendSeries;
struct TrendPoint;

// Cuts a series down to what a plot with a given number of pixel columns can
// show: the step line through its held values, and of it per column only the
// first, lowest, highest and last vertex, so that no extreme is lost.
class TrendReduction
{
public:
    TrendReduction(qint64 fromMsecs, qint64 toMsecs, int columns);

    // x in milliseconds since the epoch; the last value holds until endMsecs.
    QList<QPointF> steps(const TrendSeries &series, qint64 endMsecs) const;
    // For a valve (0 closed, anything else open): the step line of its open
    // spans, where a column open at any time is open throughout.
    QList<QPointF> openSpans(const TrendSeries &series, qint64 endMsecs) const;

private:
    bool drawable(const QList<TrendPoint> &points, qint64 end) const;

    qint64 from;
    qint64 to;
    int columns;
};
