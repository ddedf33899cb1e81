#pragma once

#include <QString>

#include "access/accessaction.h"

// One action someone asks for, as the access rules see it.
struct ActionRequest
{
    enum class Origin {
        // A control at the panel: the logged-in user acts.
        Panel,
        // Another client of the server.
        Remote,
        // A timer or a procedure the plant runs by itself.
        Automatic,
    };

    AccessAction action = AccessAction::StopAll;
    Origin origin = Origin::Panel;
    // The valve's name as its plant line gives it, for valve actions.
    QString valve;
    // Lets the plant go again after Stop All, whatever the action (the
    // access rules count opening, set points, ramps, doses and sequences).
    bool releasesStopAll = false;
    // For the journal: the action as its line names it ("Open [SiH4 V1]"),
    // and for another client's request its command word and sender.
    QString what;
    QString command;
    QString client;
};
