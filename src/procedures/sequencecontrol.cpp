/*
 * Runs one sequence at a time on the plant and keeps the state, step counts and times that a
 * display can ask for. load() parses and checks a file, run() loads it again and starts the
 * runner, and from then on the ticker and flow changes drive the runner through advance(). The
 * runner answers through its signals, which move runState, result and the counters here. Alarms, a
 * lost link and Stop All all end in runner->abort(), but the sequence counts as busy until the
 * runner reports its end.
 */
#include "procedures/sequencecontrol.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "app/logmessage.h"
#include "plant/plant.h"
#include "procedures/devicenames.h"
#include "procedures/ramp.h"
#include "procedures/sequencechecker.h"
#include "procedures/sequenceparser.h"
#include "procedures/sequenceplantadapter.h"
#include "procedures/sequencerunner.h"

SequenceControl::SequenceControl(Plant *plant, PlantDriver driver, QObject *parent)
    : QObject(parent), plant(plant),
      adapter(std::make_unique<SequencePlantAdapter>(plant, std::move(driver))),
      runner(new SequenceRunner(plant->description(), adapter.get(), this)),
      ticker(new QTimer(this))
{
    // The timer runs only from run() to ended(), at the pace of a ramp's steps.
    ticker->setInterval(int(Ramp::stepMs));
    connect(ticker, &QTimer::timeout, this, &SequenceControl::advance);
    connect(runner, &SequenceRunner::journal, this, &SequenceControl::journal);
    connect(runner, &SequenceRunner::stepStarted, this, &SequenceControl::startedStep);
    connect(runner, &SequenceRunner::ended, this, &SequenceControl::ended);
    connect(plant, &Plant::deviceChanged, this, &SequenceControl::deviceChanged);
    connect(plant, &Plant::alarmChanged, this, &SequenceControl::alarmChanged);
    connect(plant, &Plant::linkChanged, this, &SequenceControl::linkChanged);
    // A guard sees Stop All before it acts: the sequence stops first, and
    // nothing it would do next can follow Stop All.
    QPointer<SequenceControl> self(this);
    // The plant's service keeps this function and may outlive the object; the QPointer then turns
    // it into an empty answer.
    plant->actions()->addGuard([self](const OperatorAction &action) {
        return self ? self->stopAllGuard(action) : QString();
    });
}

// Defined here because the header only declares SequencePlantAdapter, and unique_ptr needs the
// full type to delete it.
SequenceControl::~SequenceControl() = default;

QList<SequenceProblem> SequenceControl::load(const QString &path)
{
    SequenceParser parser;
    Sequence sequence = parser.parse(path);
    QList<SequenceProblem> problems = parser.problems();
    // A file that did not parse is not checked further. The dry run starts from the devices'
    // present state, so the same file can pass now and fail later.
    if (problems.isEmpty()) {
        SequenceChecker checker(plant->description());
        QList<bool> on;
        for (int d = 0; d < plant->deviceCount(); ++d)
            on << plant->status(d).on;
        checker.setStartState(on);
        problems = checker.check(sequence);
    }
    // While a sequence runs, the file is only checked, and the running one stays loaded. Otherwise
    // it replaces the loaded one even when it has problems; loadedOk then keeps run() from
    // starting it.
    if (!isBusy()) {
        loaded = sequence;
        loadedOk = problems.isEmpty();
        runState = Idle;
        started = 0;
        total = countSteps(loaded.steps);
        result.clear();
        emit changed();
    }
    return problems;
}

bool SequenceControl::run(const QString &who, OperatorAction::Source source, QString *why)
{
    if (isBusy()) {
        *why = tr("Sequence %1 is running").arg(loaded.name);
        return false;
    }
    if (!loadedOk) {
        *why = tr("No sequence without problems is open");
        return false;
    }
    // Checked again: the plant may have moved since it was opened.
    const QList<SequenceProblem> problems = load(loaded.file);
    if (!problems.isEmpty()) {
        *why = problems.first().toString();
        return false;
    }
    // Only permission is asked for here; the start itself happens below.
    OperatorAction action;
    action.text = QStringLiteral("Run sequence [%1]").arg(loaded.name);
    action.source = source;
    const ActionResult allowed = plant->actions()->allow(action);
    if (!allowed.done()) {
        *why = allowed.reason;
        return false;
    }
    adapter->setSource(source);
    // All of this is set before runner->start(), so that signals raised from inside that call find
    // the counters ready and an end reported there is not overwritten.
    started = 0;
    plannedTotalMs = plannedMs(loaded.steps);
    plannedDoneMs = 0;
    startMs = stepStartMs = nowMs();
    inMainSteps = true;
    runState = Running;
    result.clear();
    ticker->start();
    emit changed();
    runner->start(loaded, who);
    return true;
}

bool SequenceControl::runNamed(const QString &name, const QString &who, QString *why)
{
    // why has to point to a string, as each refusal writes to it. The busy test comes before
    // load(), so the caller hears of the running sequence and not of the file's problems.
    const QString path = fileInFolder(name, why);
    if (path.isEmpty())
        return false;
    if (isBusy()) {
        *why = tr("Sequence %1 is running").arg(loaded.name);
        return false;
    }
    const QList<SequenceProblem> problems = load(path);
    if (!problems.isEmpty()) {
        *why = problems.first().toString();
        return false;
    }
    return run(who, OperatorAction::Request, why);
}

QString SequenceControl::fileInFolder(const QString &name, QString *why) const
{
    // Separators and a leading dot are refused before the disk is looked at, which rules out "..",
    // "a/b" and hidden files.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.startsWith(QLatin1Char('.'))) {
        *why = tr("not a sequence name: %1").arg(name);
        return QString();
    }
    const QDir dir(folder);
    // The name as given wins over the one with the suffix: "purge" is looked for first, then
    // "purge.seq".
    for (const QString &candidate : {name, name + QStringLiteral(".seq")}) {
        const QFileInfo info(dir.filePath(candidate));
        if (info.isFile())
            return info.filePath();
    }
    *why = tr("no sequence %1 in %2").arg(name, folder);
    return QString();
}

void SequenceControl::pause()
{
    if (runState != Running)
        return;
    runner->pause();
    runState = Paused;
    logMessage(QStringLiteral("Sequence paused: %1 at step %2").arg(loaded.name).arg(started));
    emit changed();
}

void SequenceControl::resume()
{
    if (runState != Paused)
        return;
    // Set before runner->resume(), so that an end reported from inside it is not overwritten with
    // Running.
    runState = Running;
    logMessage(QStringLiteral("Sequence resumed: %1").arg(loaded.name));
    runner->resume();
    emit changed();
}

void SequenceControl::abort()
{
    if (isBusy())
        runner->abort(SequenceRunner::Why::Operator, QStringLiteral("by the operator"));
}

qint64 SequenceControl::elapsedMs() const
{
    // After the end the time stands still at endMs. With no step started, as after load(), it is
    // 0.
    if (isBusy())
        return nowMs() - startMs;
    return started > 0 ? endMs - startMs : 0;
}

qint64 SequenceControl::remainingMs() const
{
    if (!isBusy() || !inMainSteps)
        return 0;
    // The current step counts for no more than its plan. With 100 s planned, 40 s done and a WAIT
    // 30 running for 12 s, 48 s remain; from 30 s on it stays at 30 s until the next step starts.
    const qint64 inStep = qMin(nowMs() - stepStartMs, plannedMs(current));
    return qMax<qint64>(0, plannedTotalMs - plannedDoneMs - inStep);
}

void SequenceControl::journal(const QString &line)
{
    logMessage(line);
    // The start of the line decides what is kept and when the abort begins, so these texts have to
    // match the runner's wording.
    if (line.startsWith(QLatin1String("Sequence step ")) ||
        line.startsWith(QLatin1String("Sequence aborted: ")) ||
        line.startsWith(QLatin1String("Dose ")))
        result = line;
    // From here on steps are no longer counted and remainingMs() gives 0. The line has to arrive
    // before the first abort step for that to hold.
    if (line.startsWith(QLatin1String("Sequence aborted: "))) {
        inMainSteps = false;
        // The abort steps run even when it was paused.
        if (runState == Paused)
            runState = Running;
    }
    emit changed();
}

void SequenceControl::startedStep(const SequenceStep &step)
{
    if (inMainSteps) {
        // A step's plan is added when the next one starts, so this has to come before current is
        // replaced. The first step has no predecessor to add.
        if (started > 0)
            plannedDoneMs += plannedMs(current);
        ++started;
    }
    current = step;
    stepStartMs = nowMs();
    emit stepStarted(step);
    emit changed();
}

void SequenceControl::ended(bool finished)
{
    ticker->stop();
    endMs = nowMs();
    runState = finished ? Finished : Aborted;
    // After an abort, result keeps the last line that journal() stored.
    if (finished)
        result = QStringLiteral("Sequence finished: %1").arg(loaded.name);
    inMainSteps = false;
    emit changed();
}

void SequenceControl::deviceChanged(const DeviceChange &change)
{
    // A flow change of a device in use brings the next advance() forward instead of waiting for
    // the ticker. advanceQueued folds a burst of changes into one call.
    if (change.what != DeviceChange::Flow || runState != Running ||
        !runner->devicesUsed().contains(change.device) || advanceQueued)
        return;
    // Not from inside the report: the step that sent it may still be acting.
    advanceQueued = true;
    QTimer::singleShot(0, this, [this] {
        advanceQueued = false;
        advance();
    });
}

void SequenceControl::advance()
{
    // The queued call may come after the sequence has ended, hence the test.
    if (runner->isRunning())
        runner->advance();
}

void SequenceControl::alarmChanged(const AlarmChange &change)
{
    const auto active = [](AlarmChange::State s) {
        return s == AlarmChange::ActiveUnacknowledged || s == AlarmChange::ActiveAcknowledged;
    };
    // Only the change from inactive to active aborts. Acknowledging an active alarm does not, nor
    // does one that was already active when the sequence started.
    if (!isBusy() || !active(change.after) || active(change.before) ||
        !runner->devicesUsed().contains(change.device))
        return;
    runner->abort(SequenceRunner::Why::Alarm,
                  QStringLiteral("alarm of [%1]")
                      .arg(DeviceNames::nameOf(plant->description(), change.device)));
}

void SequenceControl::linkChanged(const LinkChange &change)
{
    if (isBusy() && !change.up)
        runner->abort(SequenceRunner::Why::LinkLost, QStringLiteral("link lost"));
}

QString SequenceControl::stopAllGuard(const OperatorAction &action)
{
    // The abort happens inside the guard call. The answer is empty in either case, so the guard
    // itself gives no reason against the action.
    if (action.source == OperatorAction::StopAll && isBusy())
        runner->abort(SequenceRunner::Why::StopAll, QStringLiteral("Stop All"));
    return QString();
}

qint64 SequenceControl::plannedMs(const QList<SequenceStep> &steps) const
{
    qint64 sum = 0;
    // REPEAT 3 around WAIT 10 and RAMP to some flow in 5 s gives 3 * 15 s = 45000 ms; nested
    // blocks multiply.
    for (const SequenceStep &step : steps)
        sum +=
            step.kind == SequenceStep::Repeat ? step.count * plannedMs(step.body) : plannedMs(step);
    return sum;
}

qint64 SequenceControl::plannedMs(const SequenceStep &step) const
{
    switch (step.kind) {
    case SequenceStep::Wait:
        return qint64(step.numbers.value(0) * 1000);
    case SequenceStep::Ramp:
        return qint64(step.numbers.value(1) * 1000);
    case SequenceStep::Dose: {
        // The amount over the flow per minute: with the factor 1/1000, an amount of 2 at a flow of
        // 500 is 2 / 0.5 = 4 minutes, or 240000 ms. A rate of 0 gives 0 and avoids the division.
        const double perMinute = step.numbers.value(1) * unitFactor;
        return perMinute > 0 ? qint64(step.numbers.value(0) / perMinute * 60000) : 0;
    }
    default:
        return 0;
    }
}

int SequenceControl::countSteps(const QList<SequenceStep> &steps)
{
    qint64 count = 0;
    // A REPEAT counts as its body times its rounds, not as a step itself: 3 rounds of 2 steps make
    // 6. The product is taken in 64 bits and cut to INT_MAX at each level, so nested counts do not
    // overflow.
    for (const SequenceStep &step : steps)
        count += step.kind == SequenceStep::Repeat ? qint64(step.count) * countSteps(step.body) : 1;
    return int(qMin<qint64>(count, INT_MAX));
}

qint64 SequenceControl::nowMs() const
{
    return adapter->nowMs();
}
