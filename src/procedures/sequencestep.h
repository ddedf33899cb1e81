#pragma once

#include <QList>
#include <QString>

// One step of a sequence as written, with the place of its line. Device and
// channel names stay names here: the checker resolves them over the plant.
struct SequenceStep
{
    enum Kind { Open, Close, Set, Ramp, Gas, Dose, Wait, WaitFlow, CheckNoFlow, Repeat, Message };

    Kind kind = Message;
    QString file;
    qsizetype line = 0;
    // The line without its comment, white space collapsed: the journal's STEP.
    QString text;
    // The valve, controller or channel the step acts on.
    QString device;
    // GAS: the gas asked for.
    QString gas;
    // The step's numbers in the order written; MESSAGE keeps its text in gas.
    QList<double> numbers;
    // REPEAT: how often, and the steps up to its END.
    int count = 0;
    QList<SequenceStep> body;
};
