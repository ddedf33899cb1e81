#include "access/accesssettings.h"

namespace {

QString firstItem(const QString &rest)
{
    return rest.simplified().section(QLatin1Char(' '), 0, 0);
}

} // namespace

bool AccessSettings::read(const Value &value, const Lines &lines, AccessSettings *settings,
                          QString *error)
{
    AccessSettings read;
    read.usersFile = value(QStringLiteral("USERS_FILE"));

    const QString idle = value(QStringLiteral("USER_IDLE_LOGOUT"));
    if (!idle.isEmpty()) {
        bool ok = false;
        read.idleLogoutMinutes = idle.toInt(&ok);
        if (!ok || read.idleLogoutMinutes < 0 || read.idleLogoutMinutes > 24 * 60) {
            *error =
                tr("USER_IDLE_LOGOUT [%1] is not a number of minutes from 0 to 1440").arg(idle);
            return false;
        }
    }

    const QString remote = value(QStringLiteral("REMOTE_DEFAULT"));
    if (remote == QLatin1String("local")) {
        read.remoteByDefault = false;
    } else if (!remote.isEmpty() && remote != QLatin1String("remote")) {
        *error = tr("REMOTE_DEFAULT [%1] is neither local nor remote").arg(remote);
        return false;
    }

    for (const QString &line : lines(QStringLiteral("CONFIRM_VALVE"))) {
        const QString valve = firstItem(line);
        if (valve.isEmpty()) {
            *error = tr("CONFIRM_VALVE needs the name of a valve");
            return false;
        }
        read.confirmValves << valve;
    }
    read.confirmStopAllRelease = !lines(QStringLiteral("CONFIRM_STOP_ALL_RELEASE")).isEmpty();

    const QString confirmRemote = value(QStringLiteral("CONFIRM_REMOTE"));
    if (!confirmRemote.isEmpty() && confirmRemote != QLatin1String("allow")) {
        *error = tr("CONFIRM_REMOTE [%1] can only be allow").arg(confirmRemote);
        return false;
    }
    read.confirmRemote = !confirmRemote.isEmpty();

    // A second person cannot be asked for without users to ask.
    if (read.usersFile.isEmpty() && (!read.confirmValves.isEmpty() || read.confirmStopAllRelease)) {
        *error = tr("CONFIRM_VALVE and CONFIRM_STOP_ALL_RELEASE need a USERS_FILE");
        return false;
    }
    *settings = read;
    return true;
}
