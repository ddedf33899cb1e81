/*
 * Turns a series of held values into a polyline no denser than the plot can show. Both methods
 * find the value that holds at the left edge by binary search, walk the points up to the end and
 * add corners where the value changes. For flows the corners pass through a collector that keeps
 * at most four per pixel column; for valves, spans separated by less than a column are joined. The
 * points must be in time order.
 */
#include "trend/trendreduction.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "trend/trendseries.h"

namespace {

// The vertices of one pixel column worth keeping.
class ColumnExtremes
{
public:
    ColumnExtremes(qint64 from, qint64 to, int columns, QList<QPointF> *out)
        : from(from), span(double(to - from)), columns(columns), out(out)
    {
    }

    void add(double x, double y)
    {
        // NaN and infinity are left out, so the line joins the finite vertices on either side.
        if (!std::isfinite(y))
            return;
        // With from 0, a span of 1000 and 100 columns, x 255 falls in column 25; x 1000 would give
        // 100 and is clamped to 99.
        const int column = std::clamp(int((x - from) * columns / span), 0, columns - 1);
        const Vertex vertex{x, y, serial++};
        if (empty || column != current) {
            flush();
            current = column;
            first = low = high = last = vertex;
            empty = false;
            return;
        }
        if (y < low.y)
            low = vertex;
        if (y > high.y)
            high = vertex;
        last = vertex;
    }

    void flush()
    {
        if (empty)
            return;
        // One vertex may fill several roles, so sorting by serial restores the drawing order and
        // puts repeats side by side to be dropped. Values 3 then 5 make first and low the same
        // vertex, high and last the other: two points come out.
        std::array<Vertex, 4> kept{first, low, high, last};
        std::sort(kept.begin(), kept.end(),
                  [](const Vertex &a, const Vertex &b) { return a.serial < b.serial; });
        qint64 previous = -1;
        for (const Vertex &vertex : kept) {
            if (vertex.serial != previous)
                out->append(QPointF(vertex.x, vertex.y));
            previous = vertex.serial;
        }
        empty = true;
    }

private:
    struct Vertex
    {
        double x;
        double y;
        qint64 serial;
    };

    qint64 from;
    double span;
    int columns;
    QList<QPointF> *out;
    bool empty = true;
    int current = 0;
    qint64 serial = 0;
    Vertex first{}, low{}, high{}, last{};
};

QList<TrendPoint>::const_iterator firstAfter(const QList<TrendPoint> &points, qint64 msecs)
{
    // The first point later than msecs, so the one before it, if there is one, holds at msecs.
    return std::upper_bound(points.cbegin(), points.cend(), msecs,
                            [](qint64 t, const TrendPoint &p) { return t < p.msecs; });
}

} // namespace

bool TrendReduction::drawable(const QList<TrendPoint> &points, qint64 end) const
{
    // A range of zero length would make the column calculation divide by zero.
    return to > from && end >= from && !points.isEmpty();
}

TrendReduction::TrendReduction(qint64 fromMsecs, qint64 toMsecs, int columns)
    : from(fromMsecs), to(toMsecs), columns(std::max(columns, 1))
{
}

QList<QPointF> TrendReduction::steps(const TrendSeries &series, qint64 endMsecs) const
{
    QList<QPointF> out;
    const qint64 end = std::min(endMsecs, to);
    const QList<TrendPoint> &points = series.points;
    if (!drawable(points, end))
        return out;
    ColumnExtremes extremes(from, to, columns, &out);
    auto next = firstAfter(points, from);
    // With no point at or before the left edge the value there is unknown, and the line starts at
    // the first point inside.
    bool holding = next != points.cbegin();
    double held = holding ? std::prev(next)->value : 0;
    double lastX = double(from);
    if (holding)
        extremes.add(lastX, held);
    // A change adds two corners at the same x, the old value and the new. Value 1 from 0 and 4
    // from 10, ending at 20, give (0,1), (10,1), (10,4), (20,4).
    for (; next != points.cend() && next->msecs <= end; ++next) {
        lastX = double(next->msecs);
        if (holding)
            extremes.add(lastX, held);
        held = next->value;
        holding = true;
        extremes.add(lastX, held);
    }
    if (holding && double(end) > lastX)
        extremes.add(double(end), held);
    extremes.flush();
    return out;
}

QList<QPointF> TrendReduction::openSpans(const TrendSeries &series, qint64 endMsecs) const
{
    QList<QPointF> out;
    const qint64 end = std::min(endMsecs, to);
    const QList<TrendPoint> &points = series.points;
    if (!drawable(points, end))
        return out;
    const double column = double(to - from) / columns;
    auto next = firstAfter(points, from);
    double start = double(from);
    if (next == points.cbegin())
        start = double(next->msecs);
    bool open = next != points.cbegin() && std::prev(next)->value != 0;
    out.append(QPointF(start, 0));
    double openedAt = start;
    double closedAt = -1;
    // A closed span waits here until the next opening shows whether the gap is wide enough to
    // draw. With columns 10 wide, open 100 to 103 and 108 to 120 becomes one span from 100 to 120;
    // an opening at 150 then first writes that span out.
    bool pending = false;
    const auto closeSpan = [&] {
        out.append(QPointF(openedAt, 0));
        out.append(QPointF(openedAt, 1));
        out.append(QPointF(closedAt, 1));
        out.append(QPointF(closedAt, 0));
        pending = false;
    };
    if (open)
        openedAt = start;
    for (; next != points.cend() && next->msecs <= end; ++next) {
        const bool nowOpen = next->value != 0;
        const double x = double(next->msecs);
        if (nowOpen && !open) {
            // A gap narrower than a column does not show: the span goes on.
            if (!(pending && x - closedAt < column)) {
                if (pending)
                    closeSpan();
                openedAt = x;
            }
            pending = false;
        } else if (!nowOpen && open) {
            closedAt = x;
            pending = true;
        }
        open = nowOpen;
    }
    // A valve still open is drawn up to the end; otherwise a span that still waits is written.
    if (open) {
        closedAt = double(end);
        closeSpan();
    } else if (pending) {
        closeSpan();
    }
    out.append(QPointF(double(end), 0));
    return out;
}
