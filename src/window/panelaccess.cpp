/*
 * Puts access control between the operator actions and their execution. Each action is turned into
 * an ActionRequest and checked: guard() refuses it or lets it pass, and hold() keeps one that
 * needs a second person until the dialog is accepted, when runConfirmed() runs it again with the
 * confirmer's name set. Actions carried out are reported back to the AccessControl. Messages from
 * other nodes take a separate way through refusalOf(), which answers at once and never opens a
 * dialog.
 */
#include "window/panelaccess.h"

#include <QRegularExpression>
#include <QWidget>

#include "access/accesscontrol.h"
#include "access/accesssettings.h"
#include "access/actionrequest.h"
#include "access/journaltext.h"
#include "access/usersession.h"
#include "access/widgets/confirmationdialog.h"
#include "app/logmessage.h"
#include "config/config.h"
#include "link/messageroute.h"
#include "link/smsg.h"

namespace {

// Pairs a pattern for the journal text with the action it stands for. Only the valve patterns
// capture the name between the brackets, which requestOf() needs.
struct Kind
{
    QRegularExpression text;
    AccessAction action;
};

// The service names an action only by its journal text.
const QList<Kind> &kinds()
{
    // Static, so the expressions are built once. A change to the wording of a journal text has to
    // be made here too, or the action falls back to the default in requestOf().
    static const QList<Kind> list{
        {QRegularExpression(QStringLiteral("^Open \\[(.*)\\]$")), AccessAction::OpenValve},
        {QRegularExpression(QStringLiteral("^Close \\[(.*)\\]$")), AccessAction::CloseValve},
        {QRegularExpression(QStringLiteral("^Set \\[")), AccessAction::SetPoint},
        {QRegularExpression(QStringLiteral("^Purge magnification of \\[")), AccessAction::Purge},
        {QRegularExpression(QStringLiteral("^Ramp ")), AccessAction::Ramp},
        {QRegularExpression(QStringLiteral("^Dose ")), AccessAction::Dose},
        {QRegularExpression(QStringLiteral("^(Start|Run) sequence")), AccessAction::Sequence},
    };
    return list;
}

// Every source other than a request or a timer counts as the panel, Stop All included.
ActionRequest::Origin originOf(OperatorAction::Source source)
{
    switch (source) {
    case OperatorAction::Request:
        return ActionRequest::Origin::Remote;
    case OperatorAction::Timer:
        return ActionRequest::Origin::Automatic;
    default:
        return ActionRequest::Origin::Panel;
    }
}

AccessSettings::Lines configLines(const Config &config)
{
    // The function returned refers to config and does not copy it, so it must not outlive it;
    // start() uses it within one call.
    return [&config](const QString &key) {
        QList<AccessSettings::Line> lines;
        for (const Config::Line &line : config.lines(key))
            lines.append({line.rest, line.file, line.number});
        return lines;
    };
}

} // namespace

PanelAccess::PanelAccess(AccessControl *control, OperatorActions *actions, QWidget *window)
    : QObject(window), control(control), actions(actions), window(window)
{
    // The destructor takes back the holder and the actor but not this guard. Through the QPointer
    // the guard notices that the object is gone and then raises no objection.
    QPointer<PanelAccess> self(this);
    actions->addGuard(
        [self](const OperatorAction &action) { return self ? self->guard(action) : QString(); });
    actions->setHolder(
        [this](const OperatorAction &action, const OperatorActions::CarryOut &carryOut) {
            return hold(action, carryOut);
        });
    actions->setActor([this](const OperatorAction &action) { return actor(action); });
    connect(actions, &OperatorActions::carriedOut, this, &PanelAccess::noteCarriedOut);
    // A change of user rejects the open confirmation, so an action asked for by one user is not
    // confirmed under the next.
    connect(control, &AccessControl::userChanged, this, &PanelAccess::dropHeld);
}

PanelAccess::~PanelAccess()
{
    // The actions may be gone before this object; otherwise the two functions must be cleared, as
    // they hold a plain this.
    if (!actions)
        return;
    actions->setHolder({});
    actions->setActor({});
}

bool PanelAccess::start(const Config &config, AccessControl *control, QString *error)
{
    AccessSettings settings;
    const auto value = [&config](const QString &key) { return config.value(key, QString()); };
    // The control is started only with settings that were read without failure; either step can
    // report through error.
    return AccessSettings::read(value, configLines(config), &settings, error) &&
           control->start(settings, error);
}

ConfirmationDialog *PanelAccess::confirmation() const
{
    return dialog;
}

ActionRequest PanelAccess::requestOf(const OperatorAction &action)
{
    ActionRequest request;
    request.origin = originOf(action.source);
    request.what = action.text;
    // Stop All is known by its source, so its text is not looked at.
    if (action.source == OperatorAction::StopAll) {
        request.action = AccessAction::StopAll;
        return request;
    }
    // Anything not named here still needs the operator role.
    request.action = AccessAction::CloseValve;
    // The first matching pattern decides. "Open [AV 3 N2]" becomes OpenValve with the captured "AV
    // 3 N2", from which valveName() makes "3 N2".
    for (const Kind &kind : kinds()) {
        const QRegularExpressionMatch match = kind.text.match(action.text);
        if (!match.hasMatch())
            continue;
        request.action = kind.action;
        if (kind.action == AccessAction::OpenValve || kind.action == AccessAction::CloseValve)
            request.valve = valveName(match.captured(1));
        break;
    }
    return request;
}

QString PanelAccess::valveName(const QString &shownName)
{
    // Drops the first word and keeps all the rest, later blanks included. A name without a blank
    // gives an empty text.
    return shownName.section(QLatin1Char(' '), 1);
}

QString PanelAccess::refusalOf(const SMsg &msg, bool letsGasFlow, const QStringList &valvesOpened)
{
    // The fields common to all requests of this message; each case below fills in the action and
    // copies it.
    ActionRequest base;
    base.origin = ActionRequest::Origin::Remote;
    base.command = msg.cmd;
    base.client = msg.from;
    QList<ActionRequest> requests;
    if (routeOf(msg) == MessageRoute::AskSetPurge) {
        base.action = AccessAction::Purge;
        requests << base;
    } else if (!letsGasFlow) {
        base.action = AccessAction::CloseValve;
        requests << base;
    } else {
        // A message that lets gas flow is checked as a set point and once more for each valve it
        // opens: two valves make three requests.
        base.action = AccessAction::SetPoint;
        requests << base;
        for (const QString &valve : valvesOpened) {
            ActionRequest opening = base;
            opening.action = AccessAction::OpenValve;
            opening.valve = valve;
            requests << opening;
        }
    }
    // One refused request refuses the whole message, and the first refusal gives the reply. The
    // journal line is written only if the decision has one.
    for (const ActionRequest &request : std::as_const(requests)) {
        const AccessDecision decision = control->check(request);
        if (decision.allowed())
            continue;
        if (!decision.journal.isEmpty())
            logMessageLimited(QStringLiteral("access"), msg.fromNode, decision.journal);
        return decision.reply;
    }
    // Reached only when all requests passed. The first stands for the whole message, so opened
    // valves are not noted one by one.
    control->noteDone(requests.first());
    return QString();
}

QString PanelAccess::guard(const OperatorAction &action)
{
    const ActionRequest request = requestOf(action);
    const AccessDecision decision = control->check(request);
    if (decision.allowed())
        return QString();
    // True only while runConfirmed() is running this very text. It answers a need for confirmation
    // and nothing else: an action refused outright stays refused even with a confirmer.
    const bool confirmed = !confirmer.isEmpty() && action.text == confirmedText;
    if (decision.verdict == AccessDecision::Verdict::NeedsConfirmation) {
        // The holder asks for the second person.
        return confirmed ? QString() : decision.text;
    }
    if (!decision.journal.isEmpty())
        logMessage(decision.journal);
    // Requests and timers have nobody at the panel to tell, so their refusal is only returned.
    if (request.origin == ActionRequest::Origin::Panel)
        emit refusedAtPanel(decision.text);
    return decision.text;
}

QString PanelAccess::hold(const OperatorAction &action, const OperatorActions::CarryOut &carryOut)
{
    // An empty result means the action is not held here; a text means it waits and tells the
    // operator so.
    if (control->check(requestOf(action)).verdict != AccessDecision::Verdict::NeedsConfirmation)
        return QString();
    // Only one action can wait at a time. The open dialog comes to the front and keeps its own
    // action; the new one is not stored.
    if (dialog) {
        dialog->raise();
        dialog->activateWindow();
        emit refusedAtPanel(tr("Another action waits for its confirmation"));
        return QString();
    }
    dialog = new ConfirmationDialog(control, action.text, window);
    dialog->setObjectName(QStringLiteral("confirmation"));
    // Closing deletes the dialog, after which the pointer to it reads as null and another action
    // can be held.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The panel stays in use while the second person comes: Stop All above all.
    dialog->setModal(false);
    // The action and carryOut are captured by value, because the answer comes long after hold()
    // has returned. A rejected dialog does not emit accepted, so its action is simply dropped.
    connect(dialog, &QDialog::accepted, this,
            [this, action, carryOut, confirmation = dialog.data()] {
                runConfirmed(action, carryOut, confirmation->confirmedBy());
            });
    dialog->show();
    // The second person types at once, where the first one asked.
    dialog->activateWindow();
    const QString waiting = tr("Waiting for a second person to confirm");
    emit refusedAtPanel(waiting);
    return waiting;
}

void PanelAccess::runConfirmed(const OperatorAction &action,
                               const OperatorActions::CarryOut &carryOut,
                               const QString &confirmedBy)
{
    if (!actions)
        return;
    // Both must be set before run(): guard() compares the text, and actor() adds the confirmer to
    // the journal's name. They are cleared right after, so the same action asked for again needs a
    // new confirmation.
    confirmer = confirmedBy;
    confirmedText = action.text;
    actions->run(action, carryOut);
    confirmer.clear();
    confirmedText.clear();
}

// Whoever comes next confirms nothing of the one before.
void PanelAccess::dropHeld()
{
    if (dialog)
        dialog->reject();
}

QString PanelAccess::actor(const OperatorAction &action) const
{
    // A request from elsewhere is not the work of the user logged in here, so that name is left
    // out.
    if (action.source == OperatorAction::Request)
        return JournalText::actor(QString());
    // The confirmer is empty except during runConfirmed().
    return JournalText::actor(control->session()->userName(), confirmer);
}

void PanelAccess::noteCarriedOut(const OperatorAction &action)
{
    // Stop All has its own note; every other action is translated again from its text, as it was
    // for the check.
    if (action.source == OperatorAction::StopAll)
        control->noteStopAll();
    else
        control->noteDone(requestOf(action));
}
