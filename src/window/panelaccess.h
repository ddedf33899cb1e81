#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "plant/operatoraction.h"
#include "plant/operatoractions.h"

class AccessControl;
class Config;
class ConfirmationDialog;
class QWidget;
class SMsg;
struct ActionRequest;

// Puts the access rules in the way of every action of the plant's action
// service: its guard, the journal's "Operator alice", and the second person
// who confirms an action held back for it. A held action waits in a
// non-modal dialog, one at a time, and is dropped when the user changes.
class PanelAccess : public QObject
{
    Q_OBJECT

public:
    PanelAccess(AccessControl *control, OperatorActions *actions, QWidget *window);
    ~PanelAccess() override;

    // The configuration's USERS_FILE, USER_IDLE_LOGOUT, REMOTE_DEFAULT and
    // CONFIRM_ lines; false with a message naming the file and the line.
    static bool start(const Config &config, AccessControl *control, QString *error);
    // An action of the service as the rules see it.
    static ActionRequest requestOf(const OperatorAction &action);

    // A valve is shown as "GAS NAME"; its VALVE line names it NAME.
    static QString valveName(const QString &shownName);
    // A request of another client that acts, whether it lets gas flow and
    // the names of the valves it would open: the answer that refuses it, or
    // an empty text. A refusal is journaled; nothing at the panel asks anyone.
    QString refusalOf(const SMsg &msg, bool letsGasFlow, const QStringList &valvesOpened);

    // The open confirmation, or null.
    ConfirmationDialog *confirmation() const;

signals:
    // An action at the panel the rules refused, with the reason to show.
    void refusedAtPanel(const QString &reason);

private:
    QString guard(const OperatorAction &action);
    QString hold(const OperatorAction &action, const OperatorActions::CarryOut &carryOut);
    QString actor(const OperatorAction &action) const;
    void runConfirmed(const OperatorAction &action, const OperatorActions::CarryOut &carryOut,
                      const QString &confirmedBy);
    void dropHeld();
    void noteCarriedOut(const OperatorAction &action);

    AccessControl *control;
    // Part of the plant, which may go first.
    QPointer<OperatorActions> actions;
    QWidget *window;
    QPointer<ConfirmationDialog> dialog;
    // Set while a confirmed action runs.
    QString confirmer;
    QString confirmedText;
};
