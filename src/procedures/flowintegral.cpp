#include "procedures/flowintegral.h"

#include <cmath>

double FlowIntegral::report(double flow, qint64 nowMs)
{
    // Noise below zero and a flow that is not a number add nothing.
    if (!std::isfinite(flow) || flow < 0)
        flow = 0;
    double added = 0;
    if (started && nowMs > lastMs) {
        const double minutes = double(nowMs - lastMs) / 60000.0;
        added = (lastFlow + flow) / 2 * minutes * factor;
        total += added;
    }
    started = true;
    lastFlow = flow;
    lastMs = nowMs;
    return added;
}
