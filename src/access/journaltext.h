#pragma once

#include <QString>

// The journal's lines about who acts. Without users they read as they always
// have ("Operator: Stop All"). Never a password: none is passed in.
class JournalText
{
public:
    // "Operator", "Operator alice" or "Operator alice, confirmed by bob".
    static QString actor(const QString &user, const QString &confirmedBy = QString());
    // "Operator alice, confirmed by bob: Open [SiH4 V1]".
    static QString action(const QString &user, const QString &confirmedBy, const QString &what);

    static QString loggedIn(const QString &user, const QString &role);
    static QString loggedOut(const QString &user);
    static QString locked(const QString &user);
    static QString idleLoggedOut(const QString &user, int minutes);
    static QString logInFailed(const QString &name, bool known);
    static QString lockedOut(const QString &name, int failures, int minutes);
    static QString refusedWhileLockedOut(const QString &name);
    static QString confirmationFailed(const QString &name, bool known);
    static QString remoteSwitched(const QString &user, bool remoteAllowed);
    static QString refusedLocalMode(const QString &command, const QString &client);
    static QString refusedNeedsConfirmation(const QString &command, const QString &client);
    static QString automaticNeedsConfirmation(const QString &what);
};
