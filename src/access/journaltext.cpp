/*
 * Builds the English text of journal lines from names and numbers handed in; it holds no state and
 * writes nothing itself. Lines about something a person did go through action(), which puts the
 * actor in front, while failures, lock-outs and refusals are worded on their own.
 */
#include "access/journaltext.h"

QString JournalText::actor(const QString &user, const QString &confirmedBy)
{
    QString who = user.isEmpty() ? QStringLiteral("Operator") : QStringLiteral("Operator ") + user;
    if (!confirmedBy.isEmpty())
        who += QStringLiteral(", confirmed by ") + confirmedBy;
    return who;
}

QString JournalText::action(const QString &user, const QString &confirmedBy, const QString &what)
{
    // Joined by plain concatenation, so a "%1" inside the action's text stays as it is.
    return actor(user, confirmedBy) + QStringLiteral(": ") + what;
}

QString JournalText::loggedIn(const QString &user, const QString &role)
{
    // For alice as an engineer this gives "Operator alice: Log In as engineer".
    return action(user, QString(), QStringLiteral("Log In as %1").arg(role));
}

QString JournalText::loggedOut(const QString &user)
{
    return action(user, QString(), QStringLiteral("Log Out"));
}

QString JournalText::locked(const QString &user)
{
    return action(user, QString(), QStringLiteral("Lock"));
}

QString JournalText::idleLoggedOut(const QString &user, int minutes)
{
    // Does not go through action(), so the line does not show the user as the one who acted.
    return QStringLiteral("Logged out [%1] after %2 min without input").arg(user).arg(minutes);
}

// A name nobody has may be a password typed into the wrong field: it is not written.
QString JournalText::logInFailed(const QString &name, bool known)
{
    return known ? QStringLiteral("Log-in failed for [%1]").arg(name)
                 : QStringLiteral("Log-in failed for a name that is no user");
}

QString JournalText::lockedOut(const QString &name, int failures, int minutes)
{
    // The placeholders take the minutes before the failures, the reverse of the parameters:
    // failures 3 and minutes 5 read "locked for 5 min after 3 failures".
    return QStringLiteral("Log-in for [%1] locked for %2 min after %3 failures")
        .arg(name)
        .arg(minutes)
        .arg(failures);
}

QString JournalText::refusedWhileLockedOut(const QString &name)
{
    // The session writes this for a refused confirmation as well as for a refused log-in.
    return QStringLiteral("Log-in for [%1] refused: locked out").arg(name);
}

QString JournalText::confirmationFailed(const QString &name, bool known)
{
    // Keeps an unknown name out of the journal just as logInFailed() does.
    return known ? QStringLiteral("Confirmation failed for [%1]").arg(name)
                 : QStringLiteral("Confirmation failed for a name that is no user");
}

QString JournalText::remoteSwitched(const QString &user, bool remoteAllowed)
{
    return action(user, QString(),
                  remoteAllowed ? QStringLiteral("Remote allowed") : QStringLiteral("Local only"));
}

QString JournalText::refusedLocalMode(const QString &command, const QString &client)
{
    // Both texts go into one arg() call, so a "%2" inside a client's command is not taken for the
    // second placeholder.
    return QStringLiteral("Refused %1 from [%2]: panel in local mode").arg(command, client);
}

QString JournalText::refusedNeedsConfirmation(const QString &command, const QString &client)
{
    return QStringLiteral("Refused %1 from [%2]: needs confirmation at the panel")
        .arg(command, client);
}

QString JournalText::automaticNeedsConfirmation(const QString &what)
{
    // A request from a timer has no sender to name, so the action's own journal text stands in for
    // command and client.
    return QStringLiteral("Refused %1 (automatic): needs confirmation at the panel").arg(what);
}
