/*
 * Adds up what each controller has flowed per gas, in two lists fed by the same reports: a running
 * total and the day's. Each controller has one counter, which holds its integral and the gas of
 * its last report. Clearing either list leaves the counters going.
 */
#include "procedures/gastotals.h"

double GasTotals::unitFactor(const QString &flowUnit)
{
    const QString unit = flowUnit.trimmed().toLower();
    if (unit.isEmpty() || unit == QLatin1String("sccm"))
        return 1.0 / 1000;
    // slm and any other unit per minute count as given.
    return 1.0;
}

void GasTotals::report(const QString &controller, const QString &gas, double flow, qint64 nowMs)
{
    auto found = counters.find(controller);
    if (found == counters.end())
        found = counters.insert(controller, Counter{FlowIntegral(factor), QString()});
    const double added = found->integral.report(flow, nowMs);
    // The gas is replaced only after adding: N2 at 100 sccm, then Ar at 100 a minute later, books
    // 0.1 litres to N2.
    if (!found->gas.isEmpty() && added > 0) {
        add(runningEntries, controller, found->gas, added);
        add(dayEntries, controller, found->gas, added);
    }
    found->gas = gas;
}

void GasTotals::interrupt()
{
    for (Counter &counter : counters)
        counter.integral.interrupt();
}

void GasTotals::reset(const QString &controller)
{
    // The day's entries stay, and the interval under way is still added in full at the next
    // report.
    runningEntries.removeIf([&](const Entry &e) { return e.controller == controller; });
}

QList<GasTotals::Entry> GasTotals::running(const QString &controller) const
{
    QList<Entry> result;
    for (const Entry &e : runningEntries)
        if (e.controller == controller)
            result << e;
    return result;
}

QList<GasTotals::Entry> GasTotals::day() const
{
    return dayEntries;
}

void GasTotals::startDay()
{
    dayEntries.clear();
}

void GasTotals::add(QList<Entry> &entries, const QString &controller, const QString &gas,
                    double amount)
{
    for (Entry &e : entries) {
        if (e.controller == controller && e.gas == gas) {
            e.amount += amount;
            return;
        }
    }
    entries.append({controller, gas, amount});
}
