#pragma once

#include <QtGlobal>

// The amount a reported flow gave over time: trapezoids between reports.
// Flows are in the display unit per minute; the amount is in flow unit
// times minutes, scaled by unitFactor (sccm to standard litres: 1/1000).
class FlowIntegral
{
public:
    explicit FlowIntegral(double unitFactor = 1.0 / 1000) : factor(unitFactor) {}

    // A flow reported at a time; the first report only starts the count.
    // Returns the amount this report added.
    double report(double flow, qint64 nowMs);
    // The count goes on from the next report; the amount starts from 0.
    void reset() { total = 0; }
    // Forgets the last report: the next one starts a new count.
    void interrupt() { started = false; }
    double amount() const { return total; }

private:
    double factor;
    bool started = false;
    double lastFlow = 0;
    qint64 lastMs = 0;
    double total = 0;
};
