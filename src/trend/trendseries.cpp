/*
 * Stores a series as changes only and looks values up by binary search, which relies on the points
 * being in time order.
 */
#include "trend/trendseries.h"

#include <algorithm>
#include <cmath>

namespace {

bool sameValue(double a, double b)
{
    // NaN does not equal itself, so without this a run of NaN would add a point per sample.
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool earlier(const TrendPoint &a, const TrendPoint &b)
{
    return a.msecs < b.msecs;
}

} // namespace

void TrendSeries::append(qint64 msecs, double value)
{
    if (!points.isEmpty() && sameValue(points.constLast().value, value))
        return;
    points.append(TrendPoint{msecs, value});
}

bool TrendSeries::valueAt(qint64 msecs, double *value) const
{
    // With points at 10 and 20, 19 gives the first value and 20 the second.
    const auto after =
        std::upper_bound(points.cbegin(), points.cend(), TrendPoint{msecs, 0}, earlier);
    if (after == points.cbegin())
        return false;
    *value = std::prev(after)->value;
    return true;
}

void TrendSeries::sortByTime()
{
    // Stable, so that of points with equal times the one appended last still wins.
    if (!std::is_sorted(points.cbegin(), points.cend(), earlier))
        std::stable_sort(points.begin(), points.end(), earlier);
}
