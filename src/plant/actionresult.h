#pragma once

#include <QString>

// What came of an action of the operator (or of a client, or of a timer),
// for the caller to show.
struct ActionResult
{
    enum Outcome {
        Done,
        // Not allowed now: no link, a guard (role, confirmation) or the plant said no.
        Refused,
        // Held until the link is back (timed actions).
        Waiting,
    };

    Outcome outcome = Done;
    // Why it was refused or is waiting, for the operator; empty when done.
    QString reason;
    // The journal line's text after "Operator: ", when it differs from the action's.
    QString journaled;

    bool done() const { return outcome == Done; }
};
