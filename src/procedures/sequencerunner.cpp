/*
 * Plays a sequence as a stack of frames, where a REPEAT body is a frame of its own and a stack
 * with frames in it means running. advance() is the engine: it polls the present step and, once
 * that is over, begins the next, until a step has to wait. begin() carries out a step and either
 * finishes it at once or leaves inStep set for poll(). A failure goes through abortWith(), which
 * replaces the stack with the abort steps and calls advance() again, so the calls nest. The lists
 * opened and set remember what the default abort steps have to undo.
 */
#include "procedures/sequencerunner.h"

#include "plant/plantdescription.h"
#include "procedures/plantdryrun.h"
#include "procedures/sequenceplant.h"

namespace {

// Steps that end at once could keep one call busy without end.
constexpr int maxStepsPerAdvance = 1000;

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Quotes a name with a space, so that the text of a default abort step reads like a line of a
// sequence file.
QString quoted(const QString &name)
{
    return name.contains(QLatin1Char(' ')) ? QLatin1Char('"') + name + QLatin1Char('"') : name;
}

} // namespace

// The description is kept by reference and must outlive the runner. The member plant is that
// description; the SequencePlant is target.
SequenceRunner::SequenceRunner(const PlantDescription &description, SequencePlant *plant,
                               QObject *parent)
    : QObject(parent), plant(description), names(description), target(plant)
{
}

bool SequenceRunner::start(const Sequence &toRun, const QString &who)
{
    if (isRunning())
        return false;
    sequence = toRun;
    frames = {Frame{sequence.steps, 0, 1}};
    stepNumber = 0;
    inStep = aborting = paused = false;
    used.clear();
    opened.clear();
    set.clear();
    // The abort steps count too, so devicesUsed() is complete before the first step begins.
    collectDevices(sequence.steps);
    collectDevices(sequence.abortSteps);
    emit journal(QStringLiteral("Sequence started: %1 by %2").arg(sequence.name, who));
    // Steps that end at once can bring the whole sequence to its end in here, with ended() emitted
    // before start() returns.
    advance();
    return true;
}

void SequenceRunner::pause()
{
    // Abort steps cannot be paused.
    if (!isRunning() || paused || aborting)
        return;
    paused = true;
    pausedAt = target->nowMs();
    if (inStep && current.kind == SequenceStep::Ramp)
        ramp.stop();
}

void SequenceRunner::resume()
{
    if (!paused)
        return;
    paused = false;
    const qint64 now = target->nowMs();
    const qint64 held = now - pausedAt;
    // Moves the start by the time held, so a pause does not count as waiting: begun at 10000,
    // paused at 12000 and resumed at 20000, the step now starts at 18000 and has still waited 2 s.
    stepStartMs += held;
    if (inStep && current.kind == SequenceStep::Ramp) {
        rampEndMs += held;
        // A new ramp from the last value sent to the same target, over the time that was left: a
        // 10 s ramp paused after 4 s gets 6 s.
        ramp.start(lastRampValue, current.numbers.at(0), double(rampEndMs - now) / 1000, now);
    }
    advance();
}

void SequenceRunner::abort(Why why, const QString &reason)
{
    if (!isRunning())
        return;
    if (aborting) {
        // Stop All wins over the abort steps too.
        if (why == Why::StopAll) {
            // Cleared before the signal, so that isRunning() is already false for whoever hears
            // ended().
            frames.clear();
            inStep = aborting = false;
            emit ended(false);
        }
        return;
    }
    abortWith(why, reason);
}

void SequenceRunner::advance()
{
    // What exceeds the limit waits for the next call: 1000 rounds of two MESSAGE lines take two
    // calls, and a third sees the end.
    for (int i = 0; i < maxStepsPerAdvance && isRunning(); ++i) {
        if (inStep && !poll())
            return;
        // A failed step may have run the abort steps to their end already.
        if (paused || !isRunning())
            return;
        if (!enterNextStep()) {
            if (!aborting)
                emit journal(QStringLiteral("Sequence finished: %1").arg(sequence.name));
            // Read before aborting is reset: abort steps that ran to their end still report false.
            const bool finished = !aborting;
            aborting = false;
            emit ended(finished);
            return;
        }
    }
}

void SequenceRunner::collectDevices(const QList<SequenceStep> &steps)
{
    for (const SequenceStep &step : steps) {
        if (const int d = names.device(step.device); d >= 0)
            used.insert(d);
        // A GAS step names a channel, so the devices on its gas path are added as well.
        if (step.kind == SequenceStep::Gas) {
            const int channelDevice = names.channel(step.device);
            if (channelDevice >= 0)
                for (int d : PlantDryRun(plant).gasPath(channelDevice, step.gas))
                    used.insert(d);
        }
        collectDevices(step.body);
    }
}

bool SequenceRunner::enterNextStep()
{
    while (!frames.isEmpty()) {
        Frame &frame = frames.last();
        if (frame.next < frame.steps.size()) {
            // A copy, because begin() may fail the step, and abortWith() then clears the frames
            // while the step is still in use.
            const SequenceStep step = frame.steps.at(frame.next++);
            if (step.kind == SequenceStep::Repeat) {
                frames.append(Frame{step.body, 0, step.count});
                continue;
            }
            begin(step);
            return true;
        }
        // For REPEAT 3 the count goes 3, 2, 1 and reaches 0 after the third round, when the frame
        // is dropped and the outer one goes on behind the REPEAT.
        if (--frame.roundsLeft > 0) {
            frame.next = 0;
            continue;
        }
        frames.removeLast();
    }
    return false;
}

// Calls to failStep() come last on their path: it may already have begun abort steps, and current
// and inStep then belong to those.
void SequenceRunner::begin(const SequenceStep &step)
{
    current = step;
    inStep = true;
    ++stepNumber;
    const qint64 now = target->nowMs();
    stepStartMs = now;
    emit stepStarted(step);
    const int d = device(step);
    QString why;
    switch (step.kind) {
    case SequenceStep::Open:
        if (!target->openValve(d, &why))
            return failStep(QStringLiteral("refused: %1").arg(why));
        // Kept once and in the order of first opening, which defaultAbortSteps() reverses.
        if (!opened.contains(d))
            opened << d;
        return finishStep(QStringLiteral("done"));
    case SequenceStep::Close:
        if (!target->closeValve(d, &why))
            return failStep(QStringLiteral("refused: %1").arg(why));
        return finishStep(QStringLiteral("done"));
    case SequenceStep::Set:
        if (!target->setFlow(d, step.numbers.at(0), &why))
            return failStep(QStringLiteral("refused: %1").arg(why));
        if (!set.contains(d))
            set << d;
        return finishStep(QStringLiteral("done"));
    case SequenceStep::Ramp:
        if (!target->beginRamp(d, step.numbers.at(0), step.numbers.at(1), &why))
            return failStep(QStringLiteral("refused: %1").arg(why));
        if (!set.contains(d))
            set << d;
        // The ramp starts from the set point in force, and resume() needs this value if no set
        // point has been sent yet.
        lastRampValue = target->setPoint(d);
        rampEndMs = now + qint64(step.numbers.at(1) * 1000);
        ramp.start(lastRampValue, step.numbers.at(0), step.numbers.at(1), now);
        return;
    case SequenceStep::Gas: {
        const int channelDevice = names.channel(step.device);
        if (!target->setGas(step.device, step.gas, step.numbers.at(0), &why))
            return failStep(QStringLiteral("refused: %1").arg(why));
        // The channel's valves and controllers were operated by this one step, so they are noted
        // as if opened and set singly.
        for (int p : PlantDryRun(plant).gasPath(channelDevice, step.gas)) {
            const NodeType kind = plant.devices().at(p).kind;
            if (kind == Valve && !opened.contains(p))
                opened << p;
            else if (kind == MFC && !set.contains(p))
                set << p;
        }
        return finishStep(why.isEmpty() ? QStringLiteral("done") : why);
    }
    case SequenceStep::Dose:
        // Noted before the flow is sent, so the default abort steps zero the controller even when
        // the dose is refused.
        if (!set.contains(d))
            set << d;
        dose.start(step.numbers.at(0), step.numbers.at(1), now);
        if (!target->setFlow(d, step.numbers.at(1), &why)) {
            dose.cutShort();
            return failStep(QStringLiteral("refused: %1").arg(why));
        }
        return;
    case SequenceStep::Message:
        return finishStep(step.gas);
    // These wait for poll(), which advance() normally calls next. REPEAT never gets here, as
    // enterNextStep() unrolls it.
    case SequenceStep::Wait:
    case SequenceStep::WaitFlow:
    case SequenceStep::CheckNoFlow:
    case SequenceStep::Repeat:
        return;
    }
}

// Also called while paused: a dose or a flow check can still end then, but advance() begins no new
// step. After a failure the answer is about the abort step now present, if any.
bool SequenceRunner::poll()
{
    const qint64 now = target->nowMs();
    const qint64 elapsed = now - stepStartMs;
    const int d = device(current);
    switch (current.kind) {
    case SequenceStep::Ramp:
        if (paused)
            break;
        if (const std::optional<double> value = ramp.setPointDue(now)) {
            lastRampValue = *value;
            QString why;
            if (!target->setRampFlow(d, *value, &why)) {
                ramp.stop();
                failStep(QStringLiteral("refused: %1").arg(why));
                break;
            }
        }
        if (!ramp.isRunning())
            finishStep(QStringLiteral("done"));
        break;
    case SequenceStep::Dose:
        // The gas goes on flowing while paused, and counts.
        if (dose.report(target->flow(d), now)) {
            // A refused 0 is the abort steps' to mend: the dose is over.
            QString why;
            target->setFlow(d, 0, &why);
            endDose(QStringLiteral("delivered %1").arg(number(dose.delivered())));
        }
        break;
    case SequenceStep::Wait:
        if (!paused && elapsed >= qint64(current.numbers.at(0) * 1000))
            finishStep(QStringLiteral("done"));
        break;
    case SequenceStep::WaitFlow: {
        const double f = target->flow(d);
        // The range, bounds included, is tested before the time limit, so a flow that arrives just
        // at the limit still passes.
        if (f >= current.numbers.at(0) && f <= current.numbers.at(1))
            finishStep(QStringLiteral("flow %1").arg(number(f)));
        else if (!paused && elapsed >= qint64(current.numbers.at(2) * 1000))
            failStep(QStringLiteral("failed: flow %1").arg(number(f)));
        break;
    }
    case SequenceStep::CheckNoFlow: {
        const double f = target->flow(d);
        // One reading below the limit is enough; a flow equal to it is not.
        if (f < current.numbers.at(0))
            finishStep(QStringLiteral("flow %1").arg(number(f)));
        else if (!paused && elapsed >= qint64(current.numbers.at(1) * 1000))
            failStep(QStringLiteral("failed: flow %1").arg(number(f)));
        break;
    }
    default:
        break;
    }
    return !inStep;
}

void SequenceRunner::endDose(const QString &how)
{
    emit journal(dose.journalLine(current.device));
    finishStep(how);
}

void SequenceRunner::finishStep(const QString &result)
{
    inStep = false;
    emit journal(
        QStringLiteral("Sequence step %1: %2 -> %3").arg(stepNumber).arg(current.text, result));
}

void SequenceRunner::failStep(const QString &result)
{
    finishStep(result);
    // A refused abort step is journaled and the next one follows; it does not start another abort.
    if (!aborting)
        abortWith(Why::Operator, result);
}

void SequenceRunner::abortWith(Why why, const QString &reason)
{
    if (inStep && current.kind == SequenceStep::Ramp)
        ramp.stop();
    if (inStep && current.kind == SequenceStep::Dose) {
        dose.cutShort();
        emit journal(dose.journalLine(current.device));
    }
    inStep = false;
    // An abort during a pause must lift it, or advance() would not begin the abort steps.
    paused = false;
    emit journal(QStringLiteral("Sequence aborted: %1 at step %2: %3")
                     .arg(sequence.name)
                     .arg(stepNumber)
                     .arg(reason));
    aborting = true;
    // Stop All has closed and zeroed everything already, and wins.
    frames.clear();
    if (why != Why::StopAll)
        frames.append(
            Frame{sequence.ownAbortSteps ? sequence.abortSteps : defaultAbortSteps(), 0, 1});
    advance();
    // After Stop All there is no frame, so advance() does nothing and the end is reported here.
    // Otherwise advance() has reported it and reset aborting, or abort steps are still running.
    if (frames.isEmpty() && aborting) {
        aborting = false;
        emit ended(false);
    }
}

QList<SequenceStep> SequenceRunner::defaultAbortSteps() const
{
    QList<SequenceStep> steps;
    // Last opened, first closed: valves opened as 3, 5, 8 close as 8, 5, 3. The controllers go to
    // 0 after that.
    for (qsizetype i = opened.size() - 1; i >= 0; --i) {
        SequenceStep close;
        close.kind = SequenceStep::Close;
        close.device = DeviceNames::nameOf(plant, opened.at(i));
        close.text = QStringLiteral("CLOSE %1").arg(quoted(close.device));
        steps << close;
    }
    for (int c : set) {
        SequenceStep zero;
        zero.kind = SequenceStep::Set;
        zero.device = DeviceNames::nameOf(plant, c);
        zero.numbers = {0};
        zero.text = QStringLiteral("SET %1 0").arg(quoted(zero.device));
        steps << zero;
    }
    return steps;
}
