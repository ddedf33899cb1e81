#pragma once

#include <functional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include "access/role.h"
#include "access/usersfile.h"

class QTimer;

// Who is logged in at the panel. Nobody logged in is a viewer. Failed
// log-ins and confirmations count against the name; each change is a
// journal line.
class UserSession : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<qint64()>;
    enum class Check { Passed, Refused, LockedOut };

    static constexpr int maxFailures = 5;
    static constexpr int lockOutMinutes = 5;
    static constexpr int idleCheckMs = 1000;

    // idleLogoutMinutes 0: no idle logout.
    UserSession(const QList<UsersFile::User> &users, int idleLogoutMinutes,
                QObject *parent = nullptr);

    // Replaces the users and logs out whoever was logged in, without a line.
    void setUsers(const QList<UsersFile::User> &users, int idleLogoutMinutes);
    // Milliseconds on a monotonic clock; tests give their own.
    void setClock(Clock clock);

    bool hasUsers() const { return !users.isEmpty(); }
    bool isLoggedIn() const { return !current.isEmpty(); }
    QString userName() const { return current; }
    Role role() const;
    const UsersFile::User *user(const QString &name) const;

    Check logIn(const QString &name, const QByteArray &password);
    // The password of another user, for a second person's confirmation.
    Check checkPassword(const QString &name, const QByteArray &password);
    void logOut();
    void lock();
    // Any key or mouse input at the panel.
    void noteInput();
    // Run by the session's timer; tests call it after moving their clock.
    void checkIdle();
    // 0 when the name may try again.
    qint64 lockedOutForMs(const QString &name) const;

signals:
    void userChanged();
    void journal(const QString &line);

private:
    struct Failures
    {
        int count = 0;
        qint64 lockedUntil = 0;
    };

    Check verify(const QString &name, const QByteArray &password, bool forLogIn);
    void endSession(const QString &line);

    QHash<QString, UsersFile::User> users;
    // Known names only, so it stays as small as the users file.
    QHash<QString, Failures> failures;
    QString current;
    qint64 lastInput = 0;
    qint64 idleLogoutMs = 0;
    int idleLogoutMinutes = 0;
    Clock now;
    QTimer *idleTimer;
};
