/*
 * Decides whether an action may go ahead by sending the request down one of three paths, chosen by
 * its origin: another client, a timer or procedure, or the panel. All three share
 * needsConfirmation(), which adds the Stop All hold to the configured rules. The decisions only
 * read state; start(), setRemoteAllowed(), noteStopAll() and noteDone() change it. The hold is
 * therefore right only while the caller reports Stop All and each finished action back. Logins and
 * password checks are left to the user session, whose signals are passed on.
 */
#include "access/accesscontrol.h"

#include "access/accesssettings.h"
#include "access/actionrequest.h"
#include "access/journaltext.h"
#include "access/rightstable.h"
#include "access/usersession.h"
#include "access/usersfile.h"

namespace {

AccessDecision refusal(const QString &text, const QString &reply, const QString &journal)
{
    return {AccessDecision::Verdict::Refused, text, reply, journal};
}

} // namespace

// The session starts with no users and is refilled by start(), not replaced, so the pointer from
// session() and these connections stay good for the life of this object.
AccessControl::AccessControl(QObject *parent) : QObject(parent), users(new UserSession({}, 0, this))
{
    connect(users, &UserSession::journal, this, &AccessControl::journal);
    connect(users, &UserSession::userChanged, this, &AccessControl::userChanged);
}

bool AccessControl::start(const AccessSettings &settings, QString *error)
{
    UsersFile file;
    // A failed read returns here, before the users, the rules or the flags are touched.
    if (!settings.usersFile.isEmpty() && !file.read(settings.usersFile, error))
        return false;
    users->setUsers(file.users(), settings.idleLogoutMinutes);
    rules = ConfirmationRules(settings.confirmValves, settings.confirmStopAllRelease,
                              settings.confirmRemote);
    remoteAllowed = settings.remoteByDefault;
    stopAllHeld = false;
    return true;
}

bool AccessControl::hasUsers() const
{
    return users->hasUsers();
}

AccessDecision AccessControl::check(const ActionRequest &request) const
{
    // Tested before the origin, so neither local mode, nor a role, nor a confirmation rule can
    // hold back Stop All.
    if (request.action == AccessAction::StopAll)
        return {};
    switch (request.origin) {
    case ActionRequest::Origin::Remote:
        return checkRemote(request);
    case ActionRequest::Origin::Automatic:
        return checkAutomatic(request);
    case ActionRequest::Origin::Panel:
        break;
    }
    return checkPanel(request);
}

AccessDecision AccessControl::checkRemote(const ActionRequest &request) const
{
    if (!remoteAllowed)
        return refusal(tr("The panel is in local mode"), QStringLiteral("Er:panel in local mode"),
                       JournalText::refusedLocalMode(request.command, request.client));
    // Local mode has been ruled out above, so CONFIRM_REMOTE allow lifts the need for a second
    // person but does not open a panel in local mode.
    if (needsConfirmation(request) && !rules.remoteMayAct())
        return refusal(tr("Needs confirmation at the panel"),
                       QStringLiteral("Er:needs confirmation at the panel"),
                       JournalText::refusedNeedsConfirmation(request.command, request.client));
    return {};
}

// Nobody stands by a timer to confirm it.
AccessDecision AccessControl::checkAutomatic(const ActionRequest &request) const
{
    if (needsConfirmation(request))
        return refusal(tr("Needs confirmation at the panel"),
                       QStringLiteral("Er:needs confirmation at the panel"),
                       JournalText::automaticNeedsConfirmation(request.what));
    return {};
}

AccessDecision AccessControl::checkPanel(const ActionRequest &request) const
{
    // With an empty user list the role is not asked for at all. Otherwise the role comes before
    // the confirmation, so a user without the right is told so and is not sent to find a second
    // person.
    if (users->hasUsers() && !RightsTable::allows(users->role(), request.action)) {
        const QString text =
            users->isLoggedIn()
                ? tr("Needs the role %1").arg(roleText(RightsTable::requiredRole(request.action)))
                : tr("Log in to operate");
        return {AccessDecision::Verdict::NeedsRole, text, QString(), QString()};
    }
    if (needsConfirmation(request))
        return {AccessDecision::Verdict::NeedsConfirmation, tr("Needs a second person to confirm"),
                QString(), QString()};
    return {};
}

bool AccessControl::needsConfirmation(const ActionRequest &request) const
{
    // During the hold, an action that lets gas flow is judged as a release even if its sender did
    // not mark it. A set point with releasesStopAll false goes to the rules as a copy with true,
    // and needs confirmation if CONFIRM_STOP_ALL_RELEASE is set. Without that key the copy changes
    // nothing, and the valve list decides as usual.
    if (!stopAllHeld || request.releasesStopAll || !letsGasFlow(request.action))
        return rules.needsConfirmation(request);
    ActionRequest release = request;
    release.releasesStopAll = true;
    return rules.needsConfirmation(release);
}

bool AccessControl::letsGasFlow(AccessAction action)
{
    switch (action) {
    case AccessAction::OpenValve:
    case AccessAction::SetPoint:
    case AccessAction::Ramp:
    case AccessAction::Dose:
    case AccessAction::Sequence:
        return true;
    default:
        return false;
    }
}

void AccessControl::noteStopAll()
{
    stopAllHeld = true;
}

void AccessControl::noteDone(const ActionRequest &request)
{
    // Closing a valve or purging leaves the hold in place, unless the request itself is marked as
    // a release.
    if (request.releasesStopAll || letsGasFlow(request.action))
        stopAllHeld = false;
}

AccessControl::Confirmation AccessControl::confirm(const QString &name, const QByteArray &password)
{
    // Compared before the password is checked, so naming oneself adds no failure to the tally.
    if (name == users->userName())
        return Confirmation::SamePerson;
    // Passed means the name was found in the user list, which is why user(name) can be
    // dereferenced below.
    switch (users->checkPassword(name, password)) {
    case UserSession::Check::Refused:
        return Confirmation::Refused;
    case UserSession::Check::LockedOut:
        return Confirmation::LockedOut;
    case UserSession::Check::Passed:
        break;
    }
    // Asked only after the password, so a guess learns nothing of the roles.
    if (!RightsTable::allows(users->user(name)->role, AccessAction::OpenValve))
        return Confirmation::RoleTooLow;
    return Confirmation::Confirmed;
}

AccessDecision AccessControl::setRemoteAllowed(bool allowed)
{
    ActionRequest request;
    request.action = AccessAction::SwitchRemote;
    // Goes straight to the panel rules, since check() would judge by origin. Switching to the mode
    // already set returns the allowed decision with no journal line and no signal.
    const AccessDecision decision = checkPanel(request);
    if (!decision.allowed() || allowed == remoteAllowed)
        return decision;
    remoteAllowed = allowed;
    emit journal(JournalText::remoteSwitched(users->userName(), allowed));
    emit remoteModeChanged(allowed);
    return decision;
}

QString AccessControl::journalLine(const QString &what, const QString &confirmedBy) const
{
    return JournalText::action(users->userName(), confirmedBy, what);
}

QString AccessControl::roleText(Role role)
{
    switch (role) {
    case Role::Viewer:
        return tr("viewer");
    case Role::Operator:
        return tr("operator");
    case Role::Engineer:
        return tr("engineer");
    }
    return QString();
}
