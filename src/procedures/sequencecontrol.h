#pragma once

#include <memory>

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QString>

#include "plant/operatoraction.h"
#include "procedures/plantdriver.h"
#include "procedures/sequence.h"
#include "procedures/sequenceproblem.h"

class Plant;
class QTimer;
class SequencePlantAdapter;
class SequenceRunner;
struct AlarmChange;
struct DeviceChange;
struct LinkChange;

// The panel's sequences: reads and checks a file over the plant's present
// state, runs one at a time through the plant's action service, and aborts
// it on Stop All (before Stop All acts), a lost link or an alarm of a device
// it uses. Files named by clients come from one folder only.
class SequenceControl : public QObject
{
    Q_OBJECT

public:
    enum State { Idle, Running, Paused, Finished, Aborted };

    SequenceControl(Plant *plant, PlantDriver driver, QObject *parent = nullptr);
    ~SequenceControl() override;

    // SEQUENCE_DIR: where RunSequence finds its files.
    void setDirectory(const QString &directory) { folder = directory; }
    const QString &directory() const { return folder; }
    // Liters per unit and minute of the flow unit, for a dose's planned time.
    void setUnitFactor(double factor) { unitFactor = factor; }

    // Reads and checks the file over the plant as it is now; its problems.
    QList<SequenceProblem> load(const QString &path);
    bool hasSequence() const { return loadedOk; }
    const Sequence &sequence() const { return loaded; }
    // Runs what load() read, checked again over the present state.
    bool run(const QString &who, OperatorAction::Source source, QString *why);
    // A file of the sequences folder, never a path; ".seq" may be left out.
    bool runNamed(const QString &name, const QString &who, QString *why);
    void pause();
    void resume();
    void abort();

    State state() const { return runState; }
    bool isBusy() const { return runState == Running || runState == Paused; }
    int stepsStarted() const { return started; }
    int stepCount() const { return total; }
    const SequenceStep &currentStep() const { return current; }
    qint64 elapsedMs() const;
    // Planned time still to go; waits on a flow count as none.
    qint64 remainingMs() const;
    const QString &lastResult() const { return result; }

    // The file a name of the sequences folder stands for, or empty with why.
    QString fileInFolder(const QString &name, QString *why) const;

signals:
    void changed();
    void stepStarted(const SequenceStep &step);

private:
    void journal(const QString &line);
    void ended(bool finished);
    void startedStep(const SequenceStep &step);
    void deviceChanged(const DeviceChange &change);
    void alarmChanged(const AlarmChange &change);
    void linkChanged(const LinkChange &change);
    QString stopAllGuard(const OperatorAction &action);
    void advance();
    qint64 plannedMs(const QList<SequenceStep> &steps) const;
    qint64 plannedMs(const SequenceStep &step) const;
    static int countSteps(const QList<SequenceStep> &steps);
    qint64 nowMs() const;

    Plant *plant;
    std::unique_ptr<SequencePlantAdapter> adapter;
    SequenceRunner *runner;
    QTimer *ticker;
    QString folder = QStringLiteral(".");
    double unitFactor = 1.0 / 1000;
    Sequence loaded;
    bool loadedOk = false;
    State runState = Idle;
    SequenceStep current;
    int started = 0;
    int total = 0;
    qint64 startMs = 0;
    qint64 endMs = 0;
    qint64 stepStartMs = 0;
    qint64 plannedTotalMs = 0;
    qint64 plannedDoneMs = 0;
    bool inMainSteps = false;
    bool advanceQueued = false;
    QString result;
};
