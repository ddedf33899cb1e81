#pragma once

// One horizontal run of a gas line, in world units, kept while one repaint
// draws the lines so that later runs can be stacked above it.
struct LaneSegment
{
    double left = 0;
    double right = 0;
    double height = 0;

    // Runs that merely touch at an end count as sharing a point.
    bool sharesRunWith(const LaneSegment &other) const
    {
        return height == other.height && left <= other.right && other.left <= right;
    }
};
