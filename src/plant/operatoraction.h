#pragma once

#include <QString>

// One action on the plant, as it is named in the journal ("Open [Ar L1]").
struct OperatorAction
{
    enum Source { Panel, Diagram, Request, StopAll, Timer };

    QString text;
    Source source = Panel;
    // Position of the device in the plant; -1 for the whole plant.
    int device = -1;
    // Stop All is journaled before it acts, so that its consequences follow it.
    bool journalFirst = false;
};
