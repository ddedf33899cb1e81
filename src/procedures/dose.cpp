#include "procedures/dose.h"

void Dose::start(double amount, double atFlow, qint64 nowMs)
{
    wanted = amount;
    flow = atFlow;
    integral.reset();
    integral.interrupt();
    // The controller starts from nothing.
    integral.report(0, nowMs);
    running = true;
}

bool Dose::report(double reportedFlow, qint64 nowMs)
{
    if (!running)
        return false;
    integral.report(reportedFlow, nowMs);
    // Sums of small steps fall short of the amount by rounding alone.
    if (integral.amount() < wanted * (1 - 1e-9))
        return false;
    running = false;
    return true;
}

double Dose::remaining() const
{
    return qMax(0.0, wanted - integral.amount());
}

QString Dose::journalLine(const QString &controller) const
{
    return QStringLiteral("Dose [%1]: %2 at %3 -> delivered %4")
        .arg(controller, QString::number(wanted, 'g', 6), QString::number(flow, 'g', 6),
             QString::number(integral.amount(), 'g', 6));
}
