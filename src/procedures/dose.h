#pragma once

#include <QString>

#include "procedures/flowintegral.h"

// A fixed amount of gas: counts what the reported flows deliver until the
// amount is reached, or until it is cut short, and says how much went.
class Dose
{
public:
    explicit Dose(double unitFactor = 1.0 / 1000) : integral(unitFactor) {}

    void start(double amount, double flow, qint64 nowMs);
    // True once the amount is reached; the dose is then over.
    bool report(double flow, qint64 nowMs);
    // Stop All, the link lost, an alarm or a refused valve.
    void cutShort() { running = false; }
    bool isRunning() const { return running; }
    double delivered() const { return integral.amount(); }
    double remaining() const;
    double amount() const { return wanted; }
    // The journal's line for the controller of that name.
    QString journalLine(const QString &controller) const;

private:
    FlowIntegral integral;
    double wanted = 0;
    double flow = 0;
    bool running = false;
};
