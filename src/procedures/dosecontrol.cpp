/*
 * Runs doses side by side, each kept in doses under the index of its counted controller.
 * startOnPath() opens the path and stores the record; from then on flow changes and the shared
 * ticker feed the same Dose, and whichever reaches the amount first calls finish(). An alarm or a
 * lost link goes through cutShort() to the same finish(), which undoes what the record lists as
 * opened and set. Stop All is caught by a guard on the plant's actions and has its own way out.
 */
#include "procedures/dosecontrol.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include "app/logmessage.h"
#include "plant/plant.h"
#include "procedures/devicenames.h"
#include "procedures/plantdryrun.h"
#include "procedures/sequenceplantadapter.h"

namespace {

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

bool isActive(int state)
{
    return state == AlarmChange::ActiveUnacknowledged || state == AlarmChange::ActiveAcknowledged;
}

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// A dose that does not flow ends, at three times its planned time and a minute.
constexpr qint64 graceMs = 60000;

} // namespace

DoseControl::DoseControl(Plant *plant, PlantDriver driver, double unitFactor, QObject *parent)
    : QObject(parent), plant(plant),
      adapter(std::make_unique<SequencePlantAdapter>(plant, std::move(driver))),
      unitFactor(unitFactor), ticker(new QTimer(this))
{
    ticker->setInterval(sampleMs);
    connect(ticker, &QTimer::timeout, this, &DoseControl::sample);
    connect(plant, &Plant::deviceChanged, this, &DoseControl::deviceChanged);
    connect(plant, &Plant::alarmChanged, this, &DoseControl::alarmChanged);
    connect(plant, &Plant::linkChanged, this, &DoseControl::linkChanged);
    // The guard stays with the plant's actions; the QPointer turns null when this object goes, so
    // a later action does not reach a deleted one.
    QPointer<DoseControl> self(this);
    plant->actions()->addGuard([self](const OperatorAction &action) {
        return self ? self->stopAllGuard(action) : QString();
    });
}

// Defined here because the unique_ptr needs the full SequencePlantAdapter type to delete it.
DoseControl::~DoseControl() = default;

ActionResult DoseControl::start(int controller, double amount, double flow,
                                OperatorAction::Source source)
{
    const QString gas = plant->description().devices().at(controller).gasText;
    QList<int> path = PlantDryRun(plant->description()).gasPath(controller, gas);
    // With no path found the dose runs on the controller alone and opens no valve.
    if (path.isEmpty())
        path = {controller};
    return startOnPath(path, amount, flow, source);
}

ActionResult DoseControl::startOnPath(const QList<int> &path, double amount, double flow,
                                      OperatorAction::Source source)
{
    int controller = -1;
    for (int d : path)
        if (controller < 0 && plant->description().devices().at(d).kind == MFC)
            controller = d;
    if (controller < 0)
        return {ActionResult::Refused, tr("No controller on the way of the gas"), QString()};
    if (isDosing(controller))
        return {ActionResult::Refused, tr("%1 doses already").arg(nameOf(controller)), QString()};
    // Written as "not more than 0" so that NaN is refused as well; the deadline below divides by
    // flow.
    if (!(amount > 0) || !(flow > 0))
        return {ActionResult::Refused, tr("Amount and flow must be more than 0"), QString()};
    OperatorAction action;
    action.text = QStringLiteral("Dose [%1] %2 at %3")
                      .arg(nameOf(controller), general(amount), general(flow));
    action.source = source;
    action.device = controller;
    // The work handed to run() is empty: a refusal returns here before a valve or flow is touched.
    const ActionResult allowed = plant->actions()->run(action, [] { return ActionResult(); });
    if (!allowed.done())
        return allowed;
    // Its valves and set points are actions of their own, each journaled.
    adapter->setSource(source);
    Running running;
    running.dose = Dose(unitFactor);
    running.dose.start(amount, flow, now());
    // 2 litres at 500 sccm with a factor of 1/1000 are planned for 4 minutes, so the deadline is
    // 12 + 1 = 13 minutes from now.
    running.deadlineMs = now() + qint64(3 * amount / (flow * unitFactor) * 60000) + graceMs;
    QString why;
    const bool opened = openPath(path, flow, running, &why);
    // Stored even when the path did not open, because finish() takes the record from doses to undo
    // the part that was done.
    doses.insert(controller, running);
    ticker->start();
    emit doseChanged(controller);
    if (!opened) {
        finish(controller, true);
        return {ActionResult::Refused, why, QString()};
    }
    return allowed;
}

// The valves from the source on first, then the controllers.
bool DoseControl::openPath(const QList<int> &path, double flow, Running &running, QString *why)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const int d = path.at(i);
        // A valve that is already on is not put in opened, so the end of the dose leaves it on.
        if (plant->description().devices().at(d).kind != Valve || plant->status(d).on)
            continue;
        if (!adapter->openValve(d, why))
            return false;
        running.opened << d;
    }
    for (int d : path) {
        if (plant->description().devices().at(d).kind != MFC)
            continue;
        // Noted before the flow is set, so finish() sends 0 even to a controller whose setting was
        // refused.
        running.set << d;
        if (!adapter->setFlow(d, flow, why))
            return false;
    }
    return true;
}

void DoseControl::cutShort(int controller)
{
    if (isDosing(controller))
        finish(controller, true);
}

double DoseControl::delivered(int controller) const
{
    return doses.value(controller).dose.delivered();
}

double DoseControl::remaining(int controller) const
{
    return doses.value(controller).dose.remaining();
}

double DoseControl::amount(int controller) const
{
    return doses.value(controller).dose.amount();
}

// Set to 0, then the valves it opened closed, last opened first.
void DoseControl::finish(int controller, bool early)
{
    // Taken out before any command goes out: isDosing() is then false, and a flow or alarm change
    // arriving meanwhile cannot finish the dose twice.
    Running running = doses.take(controller);
    if (early)
        running.dose.cutShort();
    // A refused step does not stop the others, and its reason is dropped.
    QString ignored;
    for (int c : std::as_const(running.set))
        adapter->setFlow(c, 0, &ignored);
    for (qsizetype i = running.opened.size() - 1; i >= 0; --i)
        adapter->closeValve(running.opened.at(i), &ignored);
    const QString line = running.dose.journalLine(nameOf(controller));
    logMessage(line);
    if (doses.isEmpty())
        ticker->stop();
    emit doseChanged(controller);
    emit doseEnded(controller, line);
}

void DoseControl::sample()
{
    const qint64 at = now();
    // keys() is a copy, so finish() may remove entries during the loop; running must not be used
    // after that call.
    for (int controller : doses.keys()) {
        Running &running = doses[controller];
        // Counted before the deadline is checked, so a dose that gets its amount on this tick ends
        // as reached.
        if (running.dose.report(plant->status(controller).shownFlow, at))
            finish(controller, false);
        else if (at > running.deadlineMs)
            finish(controller, true);
        else
            emit doseChanged(controller);
    }
}

void DoseControl::deviceChanged(const DeviceChange &change)
{
    if (change.what != DeviceChange::Flow || !isDosing(change.device))
        return;
    // Counted at the time of the change, not at the next tick, so the dose can end between ticks.
    if (doses[change.device].dose.report(change.shown, change.at))
        finish(change.device, false);
}

void DoseControl::alarmChanged(const AlarmChange &change)
{
    // Only the step into an active state counts; acknowledging an alarm that is already active
    // leaves the dose running.
    if (isActive(change.after) && !isActive(change.before))
        cutShort(change.device);
}

void DoseControl::linkChanged(const LinkChange &change)
{
    if (!change.up)
        for (int controller : doses.keys())
            cutShort(controller);
}

// Stop All closes and zeroes everything itself: the dose only ends and says how much went.
QString DoseControl::stopAllGuard(const OperatorAction &action)
{
    // Other actions pass untouched. Unlike finish(), the loop below sends no command to the plant.
    if (action.source != OperatorAction::StopAll)
        return QString();
    for (int controller : doses.keys()) {
        Running running = doses.take(controller);
        running.dose.cutShort();
        const QString line = running.dose.journalLine(nameOf(controller));
        logMessage(line);
        emit doseChanged(controller);
        emit doseEnded(controller, line);
    }
    ticker->stop();
    return QString();
}

QString DoseControl::nameOf(int device) const
{
    return DeviceNames::nameOf(plant->description(), device);
}
