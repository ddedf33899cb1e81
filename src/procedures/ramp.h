#pragma once

#include <optional>

#include <QtGlobal>

// A set point moved linearly from the present value to a new one: every
// half second the value of that moment, and at the end the exact new one.
// Time comes from the caller in milliseconds; whoever drives it asks
// setPointDue() when its timer fires, so a late timer skips to the present
// value instead of catching up.
class Ramp
{
public:
    static constexpr qint64 stepMs = 500;

    void start(double from, double to, double seconds, qint64 nowMs);
    // Ends it where it stands: a new Set, Stop All, the link or an alarm.
    void stop() { running = false; }
    bool isRunning() const { return running; }
    double target() const { return to; }
    // The set point to send now, if a step fell due since the last one.
    std::optional<double> setPointDue(qint64 nowMs);
    // The milliseconds until the next step is due (0 when it is due).
    qint64 msToNextStep(qint64 nowMs) const;

private:
    double valueAt(qint64 elapsedMs) const;

    bool running = false;
    double from = 0;
    double to = 0;
    qint64 durationMs = 0;
    qint64 startMs = 0;
    // Steps already sent; the final one counts as the last.
    qint64 stepsSent = 0;
};
