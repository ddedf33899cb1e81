/*
 * Turns the configuration lines on users, local mode and confirmations into checked settings.
 * Single values come through one function, and keys that may repeat or need a position come
 * through the other. Reading stops at the first bad value with a message that starts with the
 * place of the line, and the result is handed over only when everything has passed.
 */
#include "access/accesssettings.h"

namespace {

// Takes the first word and ignores the rest of the line: "  V1  spare" gives "V1", and a blank
// line gives an empty string.
QString firstItem(const QString &rest)
{
    return rest.simplified().section(QLatin1Char(' '), 0, 0);
}

// Gives a prefix such as "panel.conf:12: ", or nothing for a line without a file, so the message
// then starts with its own text.
QString where(const AccessSettings::Line &line)
{
    return line.file.isEmpty() ? QString()
                               : QStringLiteral("%1:%2: ").arg(line.file).arg(line.number);
}

// The line whose value counts: the last one.
QString whereLast(const AccessSettings::Lines &lines, const QString &key)
{
    const QList<AccessSettings::Line> found = lines(key);
    return found.isEmpty() ? QString() : where(found.last());
}

} // namespace

bool AccessSettings::read(const Value &value, const Lines &lines, AccessSettings *settings,
                          QString *error)
{
    // Filled as a local copy, so the caller's settings stay as they were when a later key fails.
    AccessSettings read;
    read.usersFile = value(QStringLiteral("USERS_FILE"));

    const QString idle = value(QStringLiteral("USER_IDLE_LOGOUT"));
    if (!idle.isEmpty()) {
        bool ok = false;
        read.idleLogoutMinutes = idle.toInt(&ok);
        // Both ends are allowed: 0 and 1440 pass, while -1, 1441 and "ten" fail. The session takes
        // 0 as no idle logout.
        if (!ok || read.idleLogoutMinutes < 0 || read.idleLogoutMinutes > 24 * 60) {
            *error =
                whereLast(lines, QStringLiteral("USER_IDLE_LOGOUT")) +
                tr("USER_IDLE_LOGOUT [%1] is not a number of minutes from 0 to 1440").arg(idle);
            return false;
        }
    }

    const QString remote = value(QStringLiteral("REMOTE_DEFAULT"));
    // The match is exact, so "Local" is an error. An empty value keeps the default, which is
    // remote.
    if (remote == QLatin1String("local")) {
        read.remoteByDefault = false;
    } else if (!remote.isEmpty() && remote != QLatin1String("remote")) {
        *error = whereLast(lines, QStringLiteral("REMOTE_DEFAULT")) +
                 tr("REMOTE_DEFAULT [%1] is neither local nor remote").arg(remote);
        return false;
    }

    // These lines add up, one valve each, whereas for the single-value keys the last line wins.
    for (const Line &line : lines(QStringLiteral("CONFIRM_VALVE"))) {
        const QString valve = firstItem(line.rest);
        if (valve.isEmpty()) {
            *error = where(line) + tr("CONFIRM_VALVE needs the name of a valve");
            return false;
        }
        read.confirmValves << valve;
    }
    const QList<Line> release = lines(QStringLiteral("CONFIRM_STOP_ALL_RELEASE"));
    // The key's presence is enough; what follows it is not looked at.
    read.confirmStopAllRelease = !release.isEmpty();

    const QString confirmRemote = value(QStringLiteral("CONFIRM_REMOTE"));
    if (!confirmRemote.isEmpty() && confirmRemote != QLatin1String("allow")) {
        *error = whereLast(lines, QStringLiteral("CONFIRM_REMOTE")) +
                 tr("CONFIRM_REMOTE [%1] can only be allow").arg(confirmRemote);
        return false;
    }
    // Only an empty value or "allow" gets this far, so not empty means allow.
    read.confirmRemote = !confirmRemote.isEmpty();

    // A second person cannot be asked for without users to ask.
    if (read.usersFile.isEmpty() && (!read.confirmValves.isEmpty() || read.confirmStopAllRelease)) {
        // With no valves listed, the condition above can only hold through the release key, so its
        // list has a first line to point at.
        const QString first = read.confirmValves.isEmpty()
                                  ? where(release.first())
                                  : whereLast(lines, QStringLiteral("CONFIRM_VALVE"));
        *error = first + tr("CONFIRM_VALVE and CONFIRM_STOP_ALL_RELEASE need a USERS_FILE");
        return false;
    }
    *settings = read;
    return true;
}
