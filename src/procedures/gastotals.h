#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "procedures/flowintegral.h"

// What each controller has flowed, per gas, from its reported flows: a
// running total that the operator may reset, and the day's amount for the
// daily totals file. An interval counts for the gas that flowed at its
// start; while no gas flows into a controller nothing counts.
class GasTotals
{
public:
    struct Entry
    {
        QString controller;
        QString gas;
        double amount = 0;
    };

    // Litres per unit and minute of a FLOW_UNIT ("sccm" by default).
    static double unitFactor(const QString &flowUnit);

    explicit GasTotals(double unitFactor = 1.0 / 1000) : factor(unitFactor) {}

    void report(const QString &controller, const QString &gas, double flow, qint64 nowMs);
    // The link was lost: no interval spans the gap.
    void interrupt();
    void reset(const QString &controller);
    // In the order the controllers and their gases first flowed.
    QList<Entry> running(const QString &controller) const;
    QList<Entry> day() const;
    void startDay();

private:
    struct Counter
    {
        FlowIntegral integral;
        QString gas;
    };
    static void add(QList<Entry> &entries, const QString &controller, const QString &gas,
                    double amount);

    double factor;
    QHash<QString, Counter> counters;
    QList<Entry> runningEntries;
    QList<Entry> dayEntries;
};
