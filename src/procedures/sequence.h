#pragma once

#include <QList>
#include <QString>

#include "procedures/sequencestep.h"

// A sequence file read whole: its steps, and the steps of its ON_ABORT block
// when it has one (otherwise the runner's default ones apply).
struct Sequence
{
    QString name;
    QString file;
    QList<SequenceStep> steps;
    bool ownAbortSteps = false;
    QList<SequenceStep> abortSteps;
};
