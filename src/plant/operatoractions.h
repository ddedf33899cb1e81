#pragma once

#include <functional>

#include <QList>
#include <QObject>

#include "plant/actionresult.h"
#include "plant/operatoraction.h"

class Kavix;
class SMsg;

// The one way in for every action on the plant: a button, the diagram, a
// request of another client, Stop All, a timer. It asks the link whether
// anything can be sent, then every guard (roles, confirmations), carries the
// action out and journals it; the caller shows the result.
class OperatorActions : public QObject
{
    Q_OBJECT

public:
    // A guard answers the reason to refuse an action, or an empty text.
    using Guard = std::function<QString(const OperatorAction &action)>;
    using CarryOut = std::function<ActionResult()>;
    // Who acts, as the journal line begins: "Operator" unless told otherwise.
    using Actor = std::function<QString(const OperatorAction &action)>;
    // May keep back an action the guards refused, to run it later (once a
    // second person confirms); answers why it waits, or an empty text.
    using Holder = std::function<QString(const OperatorAction &action, const CarryOut &carryOut)>;

    explicit OperatorActions(Kavix *link, QObject *parent = nullptr);

    ActionResult run(const OperatorAction &action, const CarryOut &carryOut);
    // Whether an action could go ahead now, without carrying it out.
    ActionResult allow(const OperatorAction &action);
    void addGuard(const Guard &guard);
    void setActor(const Actor &actor);
    void setHolder(const Holder &holder);
    // The journal line of a request of another client that changes the plant.
    void journalRequest(const SMsg &msg, const QString &answer);

signals:
    void carriedOut(const OperatorAction &action, const ActionResult &result);
    void refused(const OperatorAction &action, const ActionResult &result);

private:
    void journal(const OperatorAction &action, const QString &text);

    Kavix *link = nullptr;
    QList<Guard> guards;
    Actor actor;
    Holder holder;
};
