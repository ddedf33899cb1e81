#pragma once

#include <QString>

// What the access rules say about one request, and the texts to show for it.
struct AccessDecision
{
    enum class Verdict {
        Allowed,
        // At the panel: nobody logged in, or a role too low; nothing happens.
        NeedsRole,
        // At the panel: a second person must confirm first.
        NeedsConfirmation,
        // From another client or by itself: refused.
        Refused,
    };

    Verdict verdict = Verdict::Allowed;
    // For the operator: a tooltip or a message box (translated).
    QString text;
    // For another client: the answer line, "Er:...".
    QString reply;
    // For the journal, when the refusal is to be recorded there.
    QString journal;

    bool allowed() const { return verdict == Verdict::Allowed; }
};
