/*
 * Takes each action through one sequence: the link check, the guards, an optional holder that may
 * keep a refused action for later, then the callback that does the work, the journal and a signal.
 * allow() covers the checks alone, and run() builds on it. Every run ends in one of the two
 * signals, and an action that waits is reported through refused() too.
 */
#include "plant/operatoractions.h"

#include <QCoreApplication>

#include "app/logmessage.h"
#include "link/kavix.h"
#include "link/smsg.h"

OperatorActions::OperatorActions(Kavix *link, QObject *parent) : QObject(parent), link(link) {}

void OperatorActions::addGuard(const Guard &guard)
{
    guards << guard;
}

void OperatorActions::setActor(const Actor &who)
{
    actor = who;
}

void OperatorActions::setHolder(const Holder &keeper)
{
    holder = keeper;
}

ActionResult OperatorActions::allow(const OperatorAction &action)
{
    // Without a link object there is nothing to check, and the guards alone decide.
    ActionResult result;
    // A timed action is not dropped without a link: it waits for it.
    if (action.source == OperatorAction::Timer) {
        if (link && link->isDown())
            result = {ActionResult::Waiting, QStringLiteral("no link to the server"), QString()};
    } else if (link && !link->allowAction(action.text)) {
        result = {ActionResult::Refused,
                  QCoreApplication::translate("Body", "Not sent: no link to the server"),
                  QString()};
    }
    // Guards are asked in the order they were added; the first reason ends the loop, and a failed
    // link check skips them all.
    for (qsizetype i = 0; result.done() && i < guards.size(); ++i) {
        const QString reason = guards.at(i)(action);
        if (!reason.isEmpty())
            result = {ActionResult::Refused, reason, QString()};
    }
    return result;
}

ActionResult OperatorActions::run(const OperatorAction &action, const CarryOut &carryOut)
{
    ActionResult allowed = allow(action);
    // Nobody is asked to confirm what could not be sent.
    if (allowed.outcome == ActionResult::Refused && holder && !(link && link->isDown())) {
        // The holder gets the callback as well, so that it can run the action later; an empty
        // answer leaves the refusal standing.
        const QString waiting = holder(action, carryOut);
        if (!waiting.isEmpty())
            allowed = {ActionResult::Waiting, waiting, QString()};
    }
    if (!allowed.done()) {
        emit refused(action, allowed);
        return allowed;
    }
    // Written before the outcome is known, so the line stays even if the action then fails.
    if (action.journalFirst)
        journal(action, action.text);
    const ActionResult result = carryOut ? carryOut() : ActionResult();
    if (result.done() && !action.journalFirst)
        journal(action, result.journaled.isEmpty() ? action.text : result.journaled);
    if (result.done())
        emit carriedOut(action, result);
    else
        emit refused(action, result);
    return result;
}

void OperatorActions::journal(const OperatorAction &action, const QString &text)
{
    // Timed actions are the plant's own, journaled by what they change.
    if (action.source != OperatorAction::Timer)
        logMessage((actor ? actor(action) : QStringLiteral("Operator")) + QStringLiteral(": ") +
                   text);
}

void OperatorActions::journalRequest(const SMsg &msg, const QString &answer)
{
    const QString request =
        msg.params.isEmpty() ? msg.cmd : msg.cmd + QLatin1Char(' ') + msg.params;
    // One arg() call with all four texts keeps a "%1" inside a request from being taken for a
    // marker.
    logMessageLimited(QStringLiteral("request"), msg.fromNode,
                      QStringLiteral("Request from %1 to %2: %3 -> %4")
                          .arg(msg.from, msg.toSub, request, answer));
}
