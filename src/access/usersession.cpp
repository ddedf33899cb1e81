/*
 * Keeps track of the one user logged in, the failed attempts per name and the time of the last
 * input. Log-ins and second-person confirmations share verify(), and so share one tally and one
 * lock-out, but only a log-in changes the current user. A repeating timer compares the last input
 * with the idle limit while someone is logged in. Log-out, lock and idle timeout all finish in
 * endSession(), which reports through the journal and userChanged() signals.
 */
#include "access/usersession.h"

#include <QElapsedTimer>
#include <QTimer>

#include "access/journaltext.h"
#include "access/passwordhash.h"

namespace {

// Counts from the first call on a clock shared by all sessions; only differences between its
// values mean anything.
qint64 monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

// An unknown name costs as long as a wrong password, so that the time of a
// refusal does not tell which names exist.
void spendVerification(const QByteArray &password)
{
    static const QByteArray nobody = PasswordHash::make(QByteArrayLiteral("nobody"));
    PasswordHash::verify(nobody, password);
}

} // namespace

UserSession::UserSession(const QList<UsersFile::User> &list, int idleLogoutMinutes, QObject *parent)
    : QObject(parent), now(monotonicMs), idleTimer(new QTimer(this))
{
    idleTimer->setInterval(idleCheckMs);
    connect(idleTimer, &QTimer::timeout, this, &UserSession::checkIdle);
    setUsers(list, idleLogoutMinutes);
}

void UserSession::setUsers(const QList<UsersFile::User> &list, int minutes)
{
    // The tallies and the current user go with the old list, so lock-outs do not outlive it. No
    // signal is sent from here.
    users.clear();
    failures.clear();
    current.clear();
    idleTimer->stop();
    for (const UsersFile::User &entry : list)
        users.insert(entry.name, entry);
    // A negative limit becomes 0, which turns the idle logout off; 10 minutes become 600000 ms.
    idleLogoutMinutes = qMax(0, minutes);
    idleLogoutMs = qint64(idleLogoutMinutes) * 60 * 1000;
}

void UserSession::setClock(Clock clock)
{
    now = std::move(clock);
    // Stamped anew, as a time from the old clock cannot be compared with one from the new.
    lastInput = now();
}

Role UserSession::role() const
{
    // With no entry for the current name, the lowest role applies.
    const UsersFile::User *entry = user(current);
    return entry ? entry->role : Role::Viewer;
}

const UsersFile::User *UserSession::user(const QString &name) const
{
    const auto found = users.constFind(name);
    return found == users.cend() ? nullptr : &*found;
}

UserSession::Check UserSession::logIn(const QString &name, const QByteArray &password)
{
    const Check check = verify(name, password, true);
    if (check != Check::Passed)
        return check;
    // Another user's session is closed first, so its log-out line precedes the new log-in line.
    // The same name logging in again just renews the session.
    if (isLoggedIn() && current != name)
        logOut();
    // Must be set before the journal line below, because role() looks up the current name.
    current = name;
    lastInput = now();
    if (idleLogoutMs > 0)
        idleTimer->start();
    emit journal(JournalText::loggedIn(name, roleName(role())));
    emit userChanged();
    return Check::Passed;
}

UserSession::Check UserSession::checkPassword(const QString &name, const QByteArray &password)
{
    return verify(name, password, false);
}

UserSession::Check UserSession::verify(const QString &name, const QByteArray &password,
                                       bool forLogIn)
{
    const UsersFile::User *entry = user(name);
    if (!entry) {
        spendVerification(password);
        emit journal(forLogIn ? JournalText::logInFailed(name, false)
                              : JournalText::confirmationFailed(name, false));
        return Check::Refused;
    }
    // Tested before the password, so even the right one is refused until the time is up, and the
    // attempt is not counted.
    if (lockedOutForMs(name) > 0) {
        emit journal(JournalText::refusedWhileLockedOut(name));
        return Check::LockedOut;
    }
    // Creates an empty tally on a name's first attempt; a correct password resets it.
    Failures &tally = failures[name];
    if (PasswordHash::verify(entry->hash, password)) {
        tally = Failures();
        return Check::Passed;
    }
    emit journal(forLogIn ? JournalText::logInFailed(name, true)
                          : JournalText::confirmationFailed(name, true));
    // If maxFailures were 3, the first two wrong passwords would return Refused and the third
    // LockedOut. The count then restarts at 0, so a full set of tries is available after the
    // lock-out.
    if (++tally.count < maxFailures)
        return Check::Refused;
    tally.count = 0;
    tally.lockedUntil = now() + qint64(lockOutMinutes) * 60 * 1000;
    emit journal(JournalText::lockedOut(name, maxFailures, lockOutMinutes));
    return Check::LockedOut;
}

qint64 UserSession::lockedOutForMs(const QString &name) const
{
    const auto found = failures.constFind(name);
    if (found == failures.cend())
        return 0;
    // A lock-out that has run out gives 0, not a negative time.
    return qMax<qint64>(0, found->lockedUntil - now());
}

void UserSession::logOut()
{
    if (isLoggedIn())
        endSession(JournalText::loggedOut(current));
}

void UserSession::lock()
{
    if (isLoggedIn())
        endSession(JournalText::locked(current));
}

void UserSession::noteInput()
{
    lastInput = now();
}

void UserSession::checkIdle()
{
    // With a limit of 600000 ms and the last input at 1000, the first check at 601000 or later
    // ends the session, so it can end up to about one timer interval late.
    if (isLoggedIn() && idleLogoutMs > 0 && now() - lastInput >= idleLogoutMs)
        endSession(JournalText::idleLoggedOut(current, idleLogoutMinutes));
}

void UserSession::endSession(const QString &line)
{
    // Cleared before the signals, so that whoever handles them already sees nobody logged in.
    // Callers build the line beforehand, while the name is still there.
    current.clear();
    idleTimer->stop();
    emit journal(line);
    emit userChanged();
}
