/*
 * Turns the calls of a running sequence into operator actions, each with a text, a source and a
 * device or channel name. The valve, flow, ramp and gas calls meet in act(), which hands the
 * action to the plant's action service with a closure that does the work through the driver. A
 * refusal by the service or by the driver comes back the same way, as false with a reason. Set
 * points and flows are read straight from the plant's status, and time comes from the clock given
 * at construction.
 */
#include "procedures/sequenceplantadapter.h"

#include <memory>

#include <QElapsedTimer>

#include "plant/plant.h"
#include "procedures/devicenames.h"

namespace {

// Six significant digits without trailing zeros: 12.50 gives "12.5", 1234567 gives "1.23457e+06".
QString general(double value)
{
    return QString::number(value, 'g', 6);
}

// Counts from the first call, so a value means something only as a difference from another one.
qint64 steadyMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

} // namespace

SequencePlantAdapter::SequencePlantAdapter(Plant *plant, PlantDriver driver, Clock clock)
    : plant(plant), driver(std::move(driver)), clock(clock ? std::move(clock) : Clock(steadyMs))
{
}

bool SequencePlantAdapter::openValve(int valve, QString *refusal)
{
    return switchValve(valve, true, refusal);
}

bool SequencePlantAdapter::closeValve(int valve, QString *refusal)
{
    return switchValve(valve, false, refusal);
}

// Journaled as the panel's own button is: "Open [Ar L1]".
bool SequencePlantAdapter::switchValve(int valve, bool open, QString *refusal)
{
    OperatorAction action;
    action.text =
        (open ? QStringLiteral("Open [%1]") : QStringLiteral("Close [%1]")).arg(nameOf(valve));
    action.source = source;
    action.device = valve;
    // A driver without a switchValve function gives the same result as one whose valve has
    // switched.
    const ActionResult result = act(action, [this, valve, open] {
        QString why;
        if (driver.switchValve && !driver.switchValve(valve, open, &why))
            return ActionResult{ActionResult::Refused, why, QString()};
        return ActionResult();
    });
    // The caller's string is written on a refusal only; on success it keeps what it held.
    if (!result.done() && refusal)
        *refusal = result.reason;
    return result.done();
}

bool SequencePlantAdapter::beginRamp(int controller, double to, double seconds, QString *refusal)
{
    OperatorAction action;
    action.text = QStringLiteral("Ramp [%1] to %2 in %3 s")
                      .arg(nameOf(controller), general(to), general(seconds));
    action.source = source;
    action.device = controller;
    // Nothing is carried out here: the action exists to be gated and journaled once. The set
    // points follow one by one through setRampFlow().
    const ActionResult result = act(action, [] { return ActionResult(); });
    if (!result.done() && refusal)
        *refusal = result.reason;
    return result.done();
}

bool SequencePlantAdapter::setFlow(int controller, double flow, QString *refusal)
{
    return sendFlow(controller, flow, source, refusal);
}

// Sent like the plant's own timed actions: gated by the link and the
// guards, not journaled one by one.
bool SequencePlantAdapter::setRampFlow(int controller, double flow, QString *refusal)
{
    return sendFlow(controller, flow, OperatorAction::Timer, refusal);
}

bool SequencePlantAdapter::sendFlow(int controller, double flow, OperatorAction::Source from,
                                    QString *refusal)
{
    OperatorAction action;
    action.text = QStringLiteral("Set [%1] to %2").arg(nameOf(controller), general(flow));
    action.source = from;
    action.device = controller;
    const ActionResult result = act(action, [this, controller, flow] {
        // The driver answers with the flow it applied, and the result names that one: 120 asked
        // and 100 applied reads "Set [NAME] to 100".
        const double applied = driver.setFlow ? driver.setFlow(controller, flow) : flow;
        return ActionResult{
            ActionResult::Done, QString(),
            QStringLiteral("Set [%1] to %2").arg(nameOf(controller), general(applied))};
    });
    if (!result.done() && refusal)
        *refusal = result.reason;
    return result.done();
}

bool SequencePlantAdapter::setGas(const QString &channel, const QString &gas, double flow,
                                  QString *answer)
{
    OperatorAction action;
    action.text = QStringLiteral("SetGas [%1] %2 %3").arg(channel, gas, general(flow));
    action.source = source;
    // Shared, not a reference to a local: an action held back keeps its closure after this call
    // has returned.
    const auto reply = std::make_shared<QString>();
    const ActionResult result = act(action, [this, action, channel, gas, flow, reply] {
        *reply = driver.setGas ? driver.setGas(channel, gas, flow)
                               : QStringLiteral("Ok: %1").arg(general(flow));
        // The whole answer becomes the reason, its "Er:" included.
        if (reply->startsWith(QLatin1String("Er:")))
            return ActionResult{ActionResult::Refused, *reply, QString()};
        return ActionResult{ActionResult::Done, QString(),
                            action.text + QStringLiteral(" -> ") + *reply};
    });
    // Filled either way. When the service itself refuses, the driver was not asked and the reply
    // is still blank, so the reason is given instead.
    if (answer)
        *answer = result.done() ? *reply : result.reason;
    return result.done();
}

// An action held back (for a second person) is not carried out later: the
// sequence has taken it as refused and moved on.
ActionResult SequencePlantAdapter::act(const OperatorAction &action,
                                       const std::function<ActionResult()> &carryOut)
{
    // The flag is shared by this call and the closure. It turns false as soon as run() returns, so
    // a closure run later finds that and refuses without touching the driver.
    const auto waiting = std::make_shared<bool>(true);
    const ActionResult result = plant->actions()->run(action, [waiting, carryOut] {
        if (!*waiting)
            return ActionResult{ActionResult::Refused,
                                QStringLiteral("the sequence no longer waits for it"), QString()};
        return carryOut();
    });
    *waiting = false;
    return result;
}

double SequencePlantAdapter::setPoint(int controller) const
{
    return plant->status(controller).setPoint;
}

double SequencePlantAdapter::flow(int controller) const
{
    return plant->status(controller).shownFlow;
}

qint64 SequencePlantAdapter::nowMs() const
{
    return clock();
}

QString SequencePlantAdapter::nameOf(int device) const
{
    return DeviceNames::nameOf(plant->description(), device);
}
