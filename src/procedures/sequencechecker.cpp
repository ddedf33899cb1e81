/*
 * Walks a parsed sequence step by step against a simulated plant and collects what would go wrong.
 * Each step has its names and numbers checked, then changes the on/off state in dryRun, and later
 * steps are judged against that changed state. A problem does not stop the walk, so one check can
 * report many. The main steps come first and the abort steps go on from the state they leave.
 * setStartState, when it is used, has to come before check.
 */
#include "procedures/sequencechecker.h"

#include "plant/plantdescription.h"
#include "procedures/sequence.h"

namespace {

// Six significant digits for the messages: 86400 stays "86400", while 1000000 comes out as
// "1e+06".
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

SequenceChecker::SequenceChecker(const PlantDescription &description)
    : plant(description), names(description), dryRun(description)
{
}

// Entries beyond the plant's devices are ignored, and devices beyond the end of a short list keep
// the state they had.
void SequenceChecker::setStartState(const QList<bool> &on)
{
    for (int i = 0; i < on.size() && i < dryRun.state().size(); ++i)
        dryRun.setOn(i, on.at(i));
}

QList<SequenceProblem> SequenceChecker::check(const Sequence &sequence)
{
    // Only the problems are cleared. dryRun keeps its state, so a second check() starts where the
    // first one ended unless setStartState() is called in between.
    found.clear();
    checkSteps(sequence.steps);
    // An abort may come at any step; the state at the end stands for them all.
    checkSteps(sequence.abortSteps);
    return found;
}

void SequenceChecker::checkSteps(const QList<SequenceStep> &steps)
{
    for (const SequenceStep &step : steps)
        checkStep(step);
}

void SequenceChecker::checkStep(const SequenceStep &step)
{
    switch (step.kind) {
    case SequenceStep::Open:
        if (const int v = valve(step); v >= 0)
            open(step, v);
        break;
    case SequenceStep::Close:
        if (const int v = valve(step); v >= 0)
            dryRun.setOn(v, false);
        break;
    case SequenceStep::Set:
        // An unknown controller ends the test here, before the range is looked at, so the step
        // gives one problem. A flow of 0 is valid and turns the controller off in the dry run.
        if (const int c = controller(step); c >= 0 && inRange(step, 0, 0, maxFlow, true))
            dryRun.setOn(c, step.numbers.at(0) != 0);
        break;
    case SequenceStep::Ramp:
        if (const int c = controller(step);
            c >= 0 && inRange(step, 0, 0, maxFlow, true) && inRange(step, 1, 0, maxSeconds, true))
            dryRun.setOn(c, step.numbers.at(0) != 0);
        break;
    case SequenceStep::Gas:
        gas(step);
        break;
    case SequenceStep::Dose:
        // It ends with the controller at 0.
        controller(step);
        inRange(step, 0, 0, maxFlow, false);
        inRange(step, 1, 0, maxFlow, false);
        break;
    case SequenceStep::Wait:
        inRange(step, 0, 0, maxSeconds, false);
        break;
    case SequenceStep::WaitFlow:
        controller(step);
        // The ends are compared only when both are in range. Equal ends pass: only a low end above
        // the high one is a problem.
        if (inRange(step, 0, 0, maxFlow, true) && inRange(step, 1, 0, maxFlow, true) &&
            step.numbers.at(0) > step.numbers.at(1))
            problem(step, tr("the low end %1 is above the high end %2")
                              .arg(number(step.numbers.at(0)), number(step.numbers.at(1))));
        inRange(step, 2, 0, maxSeconds, false);
        break;
    case SequenceStep::CheckNoFlow:
        controller(step);
        inRange(step, 0, 0, maxFlow, true);
        inRange(step, 1, 0, maxSeconds, false);
        break;
    case SequenceStep::Repeat:
        checkRepeat(step);
        break;
    case SequenceStep::Message:
        break;
    }
}

// Rounds that leave the plant as they found it change nothing more.
void SequenceChecker::checkRepeat(const SequenceStep &step)
{
    // With V closed, REPEAT 1000 around OPEN V and CLOSE V stops after one round. Around OPEN V
    // alone it takes two: the first changes the state, the second leaves it as it was. This keeps
    // large and nested counts cheap.
    for (int round = 0; round < step.count; ++round) {
        const QList<bool> before = dryRun.state();
        checkSteps(step.body);
        if (dryRun.state() == before)
            break;
    }
}

// Reports the problem itself and returns -1, so a caller only has to skip the step's effect.
// controller() does the same for flow controllers.
int SequenceChecker::valve(const SequenceStep &step)
{
    const int d = names.device(step.device);
    if (d < 0)
        problem(step, tr("no device is named %1").arg(step.device));
    else if (plant.devices().at(d).kind != Valve)
        problem(step, tr("%1 is not a valve").arg(step.device));
    else
        return d;
    return -1;
}

int SequenceChecker::controller(const SequenceStep &step)
{
    const int d = names.device(step.device);
    if (d < 0)
        problem(step, tr("no device is named %1").arg(step.device));
    else if (plant.devices().at(d).kind != MFC)
        problem(step, tr("%1 is not a mass-flow controller").arg(step.device));
    else
        return d;
    return -1;
}

bool SequenceChecker::inRange(const SequenceStep &step, int index, double low, double high,
                              bool lowIncluded)
{
    // lowIncluded decides about the low end itself: SET to 0 passes, WAIT 0 does not. The index
    // has to exist in numbers; the parser sees to that by dropping steps with the wrong number of
    // items.
    const double value = step.numbers.at(index);
    if ((lowIncluded ? value >= low : value > low) && value <= high)
        return true;
    problem(step, (lowIncluded ? tr("%1 is out of range (%2 to %3)")
                               : tr("%1 is out of range (more than %2, at most %3)"))
                      .arg(number(value), number(low), number(high)));
    return false;
}

void SequenceChecker::open(const SequenceStep &step, int valve)
{
    const QString name = DeviceNames::nameOf(plant, valve);
    // Asked before any partner is closed, so the interlocks are judged on the state the step
    // finds. A refused valve is still marked open below, and the following steps are checked as if
    // it had opened.
    if (!dryRun.openAllowed(valve))
        problem(step, tr("the interlocks of %1 do not allow it to open here").arg(name));
    // The valve closes its partners when it opens; the dry run goes on so.
    for (int partner : dryRun.exclusivePartners(valve)) {
        if (!dryRun.isOn(partner))
            continue;
        problem(step, tr("%1 would open while %2, exclusive with it, is open")
                          .arg(name, DeviceNames::nameOf(plant, partner)));
        dryRun.setOn(partner, false);
    }
    dryRun.setOn(valve, true);
}

void SequenceChecker::gas(const SequenceStep &step)
{
    const int channelDevice = names.channel(step.device);
    if (channelDevice < 0) {
        problem(step, tr("no channel is named %1").arg(step.device));
        return;
    }
    if (!inRange(step, 0, 0, maxFlow, true))
        return;
    const QList<int> path = dryRun.gasPath(channelDevice, step.gas);
    if (path.isEmpty()) {
        problem(step, tr("channel %1 cannot flow the gas %2").arg(step.device, step.gas));
        return;
    }
    const bool flowing = step.numbers.at(0) != 0;
    // With a flow, each valve goes through open() in path order, so its interlocks see the devices
    // before it already on. With a flow of 0 the valves and other devices are just turned off,
    // without those checks. A Node is passed over in both cases.
    for (int d : path) {
        const NodeType kind = plant.devices().at(d).kind;
        if (kind == Valve && flowing)
            open(step, d);
        else if (kind != Node)
            dryRun.setOn(d, flowing);
    }
}

void SequenceChecker::problem(const SequenceStep &step, const QString &text)
{
    const SequenceProblem p{step.file, step.line, text};
    // A REPEAT's later rounds find the same again.
    if (!found.contains(p))
        found.append(p);
}
