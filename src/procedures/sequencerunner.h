#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "procedures/devicenames.h"
#include "procedures/dose.h"
#include "procedures/ramp.h"
#include "procedures/sequence.h"

class PlantDescription;
class SequencePlant;

// Runs one sequence at a time over a SequencePlant. It never waits: the
// owner calls advance() from a timer (every Ramp::stepMs) and on every new
// flow; a step that waits looks again then. Stop All, a lost link, an alarm
// of a device it uses, a refused valve or a failed check abort it and run
// its ON_ABORT steps (by default: close what it opened, set what it set to 0).
class SequenceRunner : public QObject
{
    Q_OBJECT

public:
    enum class Why { Operator, StopAll, LinkLost, Alarm };

    SequenceRunner(const PlantDescription &description, SequencePlant *plant,
                   QObject *parent = nullptr);

    // False when one is running already.
    bool start(const Sequence &sequence, const QString &who);
    void pause();
    void resume();
    void abort(Why why, const QString &reason);
    void advance();
    bool isRunning() const { return !frames.isEmpty(); }
    bool isPaused() const { return paused; }
    // The devices the running sequence names, for its alarms.
    const QSet<int> &devicesUsed() const { return used; }

signals:
    void journal(const QString &line);
    void stepStarted(const SequenceStep &step);
    void ended(bool finished);

private:
    struct Frame
    {
        QList<SequenceStep> steps;
        qsizetype next = 0;
        int roundsLeft = 1;
    };

    void collectDevices(const QList<SequenceStep> &steps);
    bool enterNextStep();
    void begin(const SequenceStep &step);
    // True when the present step is over.
    bool poll();
    void finishStep(const QString &result);
    void failStep(const QString &result);
    void abortWith(Why why, const QString &reason);
    void endDose(const QString &how);
    QList<SequenceStep> defaultAbortSteps() const;
    int device(const SequenceStep &step) const { return names.device(step.device); }

    const PlantDescription &plant;
    DeviceNames names;
    SequencePlant *target;
    Sequence sequence;
    QList<Frame> frames;
    SequenceStep current;
    bool inStep = false;
    bool aborting = false;
    bool paused = false;
    qint64 pausedAt = 0;
    qint64 stepStartMs = 0;
    qint64 rampEndMs = 0;
    double lastRampValue = 0;
    int stepNumber = 0;
    Ramp ramp;
    Dose dose;
    QSet<int> used;
    QList<int> opened;
    QList<int> set;
};
