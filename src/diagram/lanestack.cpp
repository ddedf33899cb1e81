#include "diagram/lanestack.h"

#include <cmath>

namespace {

// Comparisons with a NaN fail, so such a run shares no point with any other.
bool comparable(const LaneSegment &lane)
{
    return !std::isnan(lane.height) && !std::isnan(lane.left) && !std::isnan(lane.right);
}

} // namespace

void LaneStack::place(LaneSegment &lane)
{
    if (!comparable(lane))
        return;
    while (collides(lane))
        lane.height += step;
    runs[lane.height].emplace(lane.left, lane.right);
}

bool LaneStack::collides(const LaneSegment &lane) const
{
    const auto level = runs.find(lane.height);
    if (level == runs.end())
        return false;
    // The last run that starts at or before this one's right end reaches
    // furthest right of all those that could touch it.
    auto run = level->second.upper_bound(lane.right);
    if (run == level->second.begin())
        return false;
    --run;
    return lane.left <= run->second;
}
