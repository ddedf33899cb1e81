#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "access/accessdecision.h"
#include "access/confirmationrules.h"
#include "access/accessaction.h"
#include "access/role.h"

struct AccessSettings;
struct ActionRequest;
class UserSession;

// The one place that says whether a request may go ahead: the role of the
// user at the panel, the panel's local mode, and the two-person rules.
//
// The action service asks check() before every action. Allowed: it acts,
// journals journalLine(what) and calls noteDone(). NeedsRole: nothing
// happens, the text says why (a control shows it as its tooltip while it is
// disabled). NeedsConfirmation: the confirmation dialog asks a second person
// and, once confirmed, the action goes ahead with journalLine(what, name).
// Refused: another client gets the reply, the journal the journal line.
// journal() carries the session's own lines (log-in, lock-out, ...).
class AccessControl : public QObject
{
    Q_OBJECT

public:
    enum class Confirmation { Confirmed, SamePerson, RoleTooLow, Refused, LockedOut };

    explicit AccessControl(QObject *parent = nullptr);

    // Reads the users file the settings name. False with a message that
    // names file and line: the panel must not start then.
    bool start(const AccessSettings &settings, QString *error);

    UserSession *session() const { return users; }
    bool hasUsers() const;
    AccessDecision check(const ActionRequest &request) const;
    // The second person, who must be another user of role operator or
    // engineer; failures count against that name as log-ins do.
    Confirmation confirm(const QString &name, const QByteArray &password);

    bool isRemoteAllowed() const { return remoteAllowed; }
    // Needs the operator role; journaled.
    AccessDecision setRemoteAllowed(bool allowed);

    // Stop All holds the plant: with CONFIRM_STOP_ALL_RELEASE the first
    // action after it that lets gas flow again needs a second person, from
    // wherever it comes. The action service tells of Stop All and of every
    // action that went ahead; a release among them ends the hold.
    void noteStopAll();
    void noteDone(const ActionRequest &request);
    bool isStopAllHeld() const { return stopAllHeld; }
    // Opening a valve, a set point, a ramp, a dose or a sequence.
    static bool letsGasFlow(AccessAction action);

    // The journal line for an action of the user at the panel.
    QString journalLine(const QString &what, const QString &confirmedBy = QString()) const;
    // The role as the panel shows it.
    static QString roleText(Role role);

signals:
    void journal(const QString &line);
    void userChanged();
    void remoteModeChanged(bool remoteAllowed);

private:
    AccessDecision checkRemote(const ActionRequest &request) const;
    AccessDecision checkAutomatic(const ActionRequest &request) const;
    AccessDecision checkPanel(const ActionRequest &request) const;
    bool needsConfirmation(const ActionRequest &request) const;

    UserSession *users;
    ConfirmationRules rules;
    bool remoteAllowed = true;
    bool stopAllHeld = false;
};
