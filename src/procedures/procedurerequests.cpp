/*
 * Answers the procedures' requests that arrive at a channel. addTo() hands the handlers to the
 * router; the gas requests check their numbers first, then find the path, then pass the work to
 * the ramps or doses. Requests that act return through journaled(), so refusals are recorded as
 * well as successes. GetTotal reads without journaling.
 */
#include "procedures/procedurerequests.h"

#include <cmath>

#include "link/smsg.h"
#include "plant/plant.h"
#include "plant/requestrouter.h"
#include "procedures/dosecontrol.h"
#include "procedures/plantdriver.h"
#include "procedures/plantdryrun.h"
#include "procedures/planttotals.h"
#include "procedures/rampcontrol.h"
#include "procedures/sequencecontrol.h"

namespace {

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

// The parameters from `first` on as numbers of 0 or more; false when one is not.
bool numbers(const SMsg &msg, int first, int count, QList<double> &values)
{
    // Parameters beyond the last one needed are ignored. On false, values may already hold the
    // numbers before the bad one, so callers must not use it.
    if (msg.paramList.size() < first + count)
        return false;
    for (int i = first; i < first + count; ++i) {
        bool ok = false;
        const double value = msg.paramList.at(i).toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < 0)
            return false;
        values << value;
    }
    return true;
}

} // namespace

ProcedureRequests::ProcedureRequests(Plant *plant, SequenceControl *sequences, RampControl *ramps,
                                     DoseControl *doses, PlantTotals *totals, QObject *parent)
    : QObject(parent), plant(plant), sequences(sequences), ramps(ramps), doses(doses),
      totals(totals)
{
}

void ProcedureRequests::addTo(RequestRouter *router)
{
    // The flag is true for the requests that act and false for GetTotal. The handlers capture this
    // object, so it must live as long as the router may call them.
    router->addNodeRequest(QStringLiteral("RunSequence"), true,
                           [this](const SMsg &msg) { return runSequence(msg); });
    router->addNodeRequest(QStringLiteral("SetGasRamp"), true,
                           [this](const SMsg &msg) { return setGasRamp(msg); });
    router->addNodeRequest(QStringLiteral("DoseGas"), true,
                           [this](const SMsg &msg) { return doseGas(msg); });
    router->addNodeRequest(QStringLiteral("GetTotal"), false,
                           [this](const SMsg &msg) { return getTotal(msg); });
}

int ProcedureRequests::channelDevice(const SMsg &msg) const
{
    for (const PlantDescription::Channel &c : plant->description().channels())
        if (c.name == msg.toSub && c.device >= 0)
            return c.device;
    return -1;
}

QList<int> ProcedureRequests::gasPath(const SMsg &msg, QString *why) const
{
    const int device = channelDevice(msg);
    if (device < 0) {
        *why = QStringLiteral("Er:no channel [%1]").arg(msg.toSub);
        return {};
    }
    // Callers run numbers() from parameter 1 first, so the gas at 0 is present here.
    const QString gas = msg.paramList.value(0);
    // The path comes from the links alone, whatever is open now; closed valves on it are for the
    // caller to deal with.
    const QList<int> path = PlantDryRun(plant->description()).gasPath(device, gas);
    if (path.isEmpty())
        *why = QStringLiteral("Er:this channel cannot flow the gas [%1]").arg(gas);
    return path;
}

QString ProcedureRequests::journaled(const SMsg &msg, const QString &answer)
{
    plant->actions()->journalRequest(msg, answer);
    return answer;
}

QString ProcedureRequests::runSequence(const SMsg &msg)
{
    if (msg.paramList.isEmpty())
        return journaled(msg, QStringLiteral("Er:Less parameters"));
    QString why;
    // The answer names the sequence now held by the control, which need not be spelled like the
    // parameter.
    if (!sequences->runNamed(msg.paramList.at(0), msg.from, &why))
        return journaled(msg, QStringLiteral("Er:") + why);
    return journaled(msg, QStringLiteral("Ok: %1").arg(sequences->sequence().name));
}

// Valves on the path open as "SetGas" opens them; each controller then ramps.
QString ProcedureRequests::setGasRamp(const SMsg &msg)
{
    QList<double> values;
    // "SetGasRamp N2 50 10" leaves 50, the flow, at index 0 and 10, the seconds, at index 1.
    if (!numbers(msg, 1, 2, values))
        return journaled(msg,
                         QStringLiteral("Er:SetGasRamp GAS FLOW SECONDS, numbers of 0 or more"));
    QString why;
    const QList<int> path = gasPath(msg, &why);
    if (path.isEmpty())
        return journaled(msg, why);
    const PlantDriver driver = PlantDriver::of(plant);
    QString refusedBy;
    // The path starts at the channel's device, so counting down opens the valves from the source
    // towards the channel. A flow of 0 opens none.
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const int d = path.at(i);
        if (plant->description().devices().at(d).kind == Valve && values.at(0) > 0 &&
            !driver.switchValve(d, true, &why) && refusedBy.isEmpty())
            refusedBy = why;
    }
    if (!refusedBy.isEmpty())
        return journaled(msg, QStringLiteral("Er:") + refusedBy);
    // With several controllers on the path, each ramps to the same flow in the same time, starting
    // from its own set point.
    for (int d : path) {
        if (plant->description().devices().at(d).kind != MFC)
            continue;
        const ActionResult result =
            ramps->start(d, values.at(0), values.at(1), OperatorAction::Request);
        if (!result.done())
            return journaled(msg, QStringLiteral("Er:") + result.reason);
    }
    return journaled(msg, QStringLiteral("Ok: %1").arg(general(values.at(0))));
}

QString ProcedureRequests::doseGas(const SMsg &msg)
{
    QList<double> values;
    if (!numbers(msg, 1, 2, values))
        return journaled(msg, QStringLiteral("Er:DoseGas GAS AMOUNT FLOW, numbers of 0 or more"));
    QString why;
    const QList<int> path = gasPath(msg, &why);
    if (path.isEmpty())
        return journaled(msg, why);
    // The amount comes before the flow, here and in the answer: "DoseGas N2 100 20" gives "Ok: 100
    // at 20". Nothing on the path is switched in this method.
    const ActionResult result =
        doses->startOnPath(path, values.at(0), values.at(1), OperatorAction::Request);
    if (!result.done())
        return journaled(msg, QStringLiteral("Er:") + result.reason);
    return journaled(
        msg, QStringLiteral("Ok: %1 at %2").arg(general(values.at(0)), general(values.at(1))));
}

QString ProcedureRequests::getTotal(const SMsg &msg) const
{
    const int device = channelDevice(msg);
    const QString totalsText = device >= 0 ? totals->totalsText(device) : QString();
    // An unknown channel and one without totals get the same bare answer, not an "Er:" text.
    return totalsText.isEmpty() ? QStringLiteral("@GetTotal")
                                : QStringLiteral("@GetTotal ") + totalsText;
}
