#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>

#include "procedures/devicenames.h"
#include "procedures/plantdryrun.h"
#include "procedures/sequenceproblem.h"

class PlantDescription;
struct Sequence;
struct SequenceStep;

// Checks a sequence before it runs: every name stands for a device of the
// right kind, every number is in range, and a dry run from a given state
// finds every valve it opens allowed by its interlocks and no step opening a
// valve while an exclusive partner is open.
class SequenceChecker
{
    Q_DECLARE_TR_FUNCTIONS(SequenceChecker)

public:
    static constexpr double maxFlow = 1e6;
    static constexpr double maxSeconds = 86400;

    explicit SequenceChecker(const PlantDescription &description);

    // The dry run starts from this state (one entry a device, as
    // PlantDryRun::state()); by default every valve is closed.
    void setStartState(const QList<bool> &on);
    QList<SequenceProblem> check(const Sequence &sequence);

private:
    void checkSteps(const QList<SequenceStep> &steps);
    void checkStep(const SequenceStep &step);
    void checkRepeat(const SequenceStep &step);
    int valve(const SequenceStep &step);
    int controller(const SequenceStep &step);
    bool inRange(const SequenceStep &step, int index, double low, double high, bool lowIncluded);
    void open(const SequenceStep &step, int valve);
    void gas(const SequenceStep &step);
    void problem(const SequenceStep &step, const QString &text);

    const PlantDescription &plant;
    DeviceNames names;
    PlantDryRun dryRun;
    QList<SequenceProblem> found;
};
