#pragma once

#include <map>

#include "diagram/lanesegment.h"

// The horizontal runs drawn so far in one repaint. A new run is raised step
// by step while any earlier run at the same height shares a point with it.
// Runs are kept by height, and runs kept at one height never share a point
// with each other, so one look at the run with the nearest left end decides
// instead of a comparison with every earlier run.
class LaneStack
{
public:
    explicit LaneStack(double step) : step(step) {}

    // Raises lane to its place and keeps it there.
    void place(LaneSegment &lane);

private:
    bool collides(const LaneSegment &lane) const;

    double step;
    // height -> (left -> right)
    std::map<double, std::map<double, double>> runs;
};
