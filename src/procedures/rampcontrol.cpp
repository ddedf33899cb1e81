/*
 * Runs the ramps of all controllers from one shared timer, which ticks while there is a ramp.
 * start() enters a ramp through the action service, advance() sends the steps that fell due
 * through sendStep(), and ramps end through stop(). Alarms, a lost link, foreign set points and
 * Stop All reach it through the plant's signals and a guard. The sending flag tells its own steps
 * from foreign ones.
 */
#include "procedures/rampcontrol.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include "plant/plant.h"
#include "procedures/devicenames.h"

namespace {

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

qint64 steadyMs()
{
    // Counts from the first call and does not follow the wall clock, so setting the system time
    // neither jumps nor stalls a ramp.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

bool isActive(int state)
{
    return state == AlarmChange::ActiveUnacknowledged || state == AlarmChange::ActiveAcknowledged;
}

} // namespace

RampControl::RampControl(Plant *plant, SetFlow setFlow, Clock clock, QObject *parent)
    : QObject(parent), plant(plant), setFlow(std::move(setFlow)),
      clock(clock ? std::move(clock) : Clock(steadyMs)), ticker(new QTimer(this))
{
    ticker->setInterval(int(Ramp::stepMs));
    connect(ticker, &QTimer::timeout, this, &RampControl::advance);
    connect(plant, &Plant::alarmChanged, this, &RampControl::alarmChanged);
    connect(plant, &Plant::linkChanged, this, &RampControl::linkChanged);
    connect(plant->actions(), &OperatorActions::carriedOut, this, &RampControl::carriedOut);
    // The guard stays with the plant's actions and may be asked after this object is gone; it then
    // returns an empty text.
    QPointer<RampControl> self(this);
    plant->actions()->addGuard([self](const OperatorAction &action) {
        return self ? self->stopAllGuard(action) : QString();
    });
}

ActionResult RampControl::start(int controller, double to, double seconds,
                                OperatorAction::Source source)
{
    OperatorAction action;
    action.text = QStringLiteral("Ramp [%1] to %2 in %3 s")
                      .arg(nameOf(controller), general(to), general(qMax(0.0, seconds)));
    action.source = source;
    action.device = controller;
    const ActionResult result = plant->actions()->run(action, [this, controller, to, seconds] {
        // The ramp begins at the present set point, not the measured flow. Starting again on a
        // ramping controller replaces its ramp, which goes on from the value reached. A ticker
        // already running is left alone so that other ramps keep their pace.
        Ramp ramp;
        ramp.start(plant->status(controller).setPoint, to, seconds, clock());
        ramps.insert(controller, ramp);
        if (!ticker->isActive())
            ticker->start();
        emit rampChanged(controller);
        return ActionResult();
    });
    // Its first step is an action of its own, after the ramp's.
    if (result.done())
        advance();
    return result;
}

void RampControl::stop(int controller)
{
    // A controller without a ramp causes no signal. The ticker is checked after the signal, so a
    // ramp started by a listener keeps it running.
    if (ramps.remove(controller) > 0)
        emit rampChanged(controller);
    if (ramps.isEmpty())
        ticker->stop();
}

void RampControl::advance()
{
    const qint64 now = clock();
    // The keys are a copy because sending and stopping change the hash. A ramp may be gone before
    // its turn, hence the new lookup.
    for (int controller : ramps.keys()) {
        auto found = ramps.find(controller);
        if (found == ramps.end())
            continue;
        const std::optional<double> value = found->setPointDue(now);
        // Read before the step is sent: sending can remove this ramp, after which found must not
        // be touched.
        const bool over = !found->isRunning();
        if (value)
            sendStep(controller, *value);
        if (over)
            stop(controller);
    }
}

// As the plant's own action: gated by the link and the guards, journaled once
// as the ramp.
void RampControl::sendStep(int controller, double value)
{
    OperatorAction action;
    action.text = QStringLiteral("Set [%1] to %2").arg(nameOf(controller), general(value));
    action.source = OperatorAction::Timer;
    action.device = controller;
    // This relies on carriedOut() being called while run() is still working, as a direct
    // connection does; otherwise the ramp's first step would end it.
    sending = true;
    const ActionResult result = plant->actions()->run(action, [this, controller, value] {
        if (setFlow)
            setFlow(controller, value);
        return ActionResult();
    });
    sending = false;
    // A refused step is not tried again later: the ramp ends and the controller keeps its last set
    // point.
    if (!result.done())
        stop(controller);
}

void RampControl::stopAll()
{
    for (int controller : ramps.keys())
        stop(controller);
}

void RampControl::alarmChanged(const AlarmChange &change)
{
    // Only the change into an active state counts. Acknowledging an active alarm leaves a ramp
    // running that was started during it.
    if (isActive(change.after) && !isActive(change.before))
        stop(change.device);
}

void RampControl::linkChanged(const LinkChange &change)
{
    if (!change.up)
        stopAll();
}

// Any other set point of the controller, whoever gives it, ends its ramp.
void RampControl::carriedOut(const OperatorAction &action)
{
    // The action's text is what identifies a set point, so its wording must stay in step with this
    // prefix. "Ramp [" does not match, so starting a ramp does not end it.
    static const QLatin1String prefix("Set [");
    if (sending || !action.text.startsWith(prefix))
        return;
    int controller = action.device;
    if (controller < 0) {
        // Without a device index the name is cut from the text: "Set [MFC1] to 5" gives "MFC1".
        const qsizetype end = action.text.indexOf(QLatin1Char(']'), prefix.size());
        controller = DeviceNames(plant->description())
                         .device(action.text.mid(prefix.size(), end - prefix.size()));
    }
    if (controller >= 0)
        stop(controller);
}

QString RampControl::stopAllGuard(const OperatorAction &action)
{
    // The guard raises no objection itself. It is used for its timing: the ramps are gone before
    // Stop All acts, so no later step can undo it.
    if (action.source == OperatorAction::StopAll)
        stopAll();
    return QString();
}

QString RampControl::nameOf(int device) const
{
    return DeviceNames::nameOf(plant->description(), device);
}
