/*
 * Derives the set point from the time elapsed since the start, so the caller's clock must be the
 * same in each call.
 */
#include "procedures/ramp.h"

#include <cmath>

void Ramp::start(double fromValue, double toValue, double seconds, qint64 nowMs)
{
    from = fromValue;
    to = toValue;
    durationMs = qMax<qint64>(0, qint64(std::llround(seconds * 1000)));
    startMs = nowMs;
    stepsSent = 0;
    running = true;
}

std::optional<double> Ramp::setPointDue(qint64 nowMs)
{
    if (!running)
        return std::nullopt;
    const qint64 elapsed = nowMs - startMs;
    // A duration of 0 ends here on the first call, so valueAt() never divides by zero.
    if (elapsed >= durationMs) {
        running = false;
        return to;
    }
    // From 0 to 10 in 2 s, a call at 1200 ms is in step 2 and gives the value of 1000 ms, which is
    // 5. Another at 1400 ms gives nothing.
    const qint64 step = elapsed / stepMs;
    if (step <= stepsSent)
        return std::nullopt;
    stepsSent = step;
    return valueAt(step * stepMs);
}

qint64 Ramp::msToNextStep(qint64 nowMs) const
{
    // The last wait is cut to the end of the ramp: at 1200 ms in all, it ends at 1200 and not
    // 1500.
    const qint64 next = qMin(durationMs, (stepsSent + 1) * stepMs);
    return qMax<qint64>(0, startMs + next - nowMs);
}

double Ramp::valueAt(qint64 elapsedMs) const
{
    return from + (to - from) * double(elapsedMs) / double(durationMs);
}
