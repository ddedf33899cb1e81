// Who stands at the panel: the User menu, the status field, the controls
// that only some roles may use, and the guard of every action.
#include "window/body.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

#include "access/accesscontrol.h"
#include "access/actionrequest.h"
#include "access/inputactivity.h"
#include "access/widgets/accessstatus.h"
#include "access/widgets/controlgate.h"
#include "access/widgets/usermenu.h"
#include "access/usersession.h"
#include "app/logmessage.h"
#include "config/config.h"
#include "devices/anode.h"
#include "link/kavix.h"
#include "link/messageroute.h"
#include "plant/device.h"
#include "plant/gasrouting.h"
#include "plant/plant.h"
#include "window/alarmmodel.h"
#include "window/panelaccess.h"
#include "window/statusmessage.h"
#include "window/timedactionsdialog.h"

namespace {

const int refusalMessageMs = 10000;

struct GatedControl
{
    const char *name;
    AccessAction action;
};

// The fields and buttons of a panel that act, by their object names.
QList<GatedControl> gatedControlsOf(const aNode *view)
{
    const NodeType type = view->device()->type;
    if (type == Valve)
        return {{"B", AccessAction::OpenValve},
                {"DispTimeToOpen", AccessAction::TimedSettings},
                {"DispTimeToClose", AccessAction::TimedSettings}};
    if (type == MFC)
        return {{"NewSetPoint", AccessAction::SetPoint},
                {"UpdateSetPoint", AccessAction::SetPoint},
                {"Purge", AccessAction::Purge}};
    return {};
}

} // namespace

void Body::setupAccess()
{
    if (!access)
        return;
    auto *guard = new PanelAccess(access, plantState->actions(), this);
    connect(guard, &PanelAccess::refusedAtPanel, this, [this](const QString &reason) {
        statusMessage->showMessage(reason, refusalMessageMs);
    });
    connect(access, &AccessControl::journal, this, [](const QString &line) { logMessage(line); });
    plantState->requests()->setRequestGate([this, guard](const SMsg &msg) {
        bool flows = false;
        const QStringList opened = valvesOpenedBy(msg, &flows);
        return guard->refusalOf(msg, flows, opened);
    });
    const bool remoteSwitch = !config.value(QStringLiteral("REMOTE_DEFAULT"), QString()).isEmpty();
    if (access->hasUsers() || remoteSwitch) {
        auto *status = new AccessStatus(access);
        status->setObjectName(QStringLiteral("accessStatus"));
        connect(status, &AccessStatus::refused, this, [this](const QString &reason) {
            statusMessage->showMessage(reason, refusalMessageMs);
        });
        statusbar->addPermanentWidget(status);
    }
    if (!access->hasUsers())
        return;
    menubar->insertMenu(menuHelp->menuAction(), new UserMenu(access, menubar));
    gateControls();
    gateAlarms();
    qApp->installEventFilter(new InputActivity(access->session(), this));
    connect(access, &AccessControl::userChanged, this, &Body::followUser);
}

// Acknowledging, shelving and out of service at the panel; a client's
// acknowledgement passes the request gate instead.
void Body::gateAlarms()
{
    alarms->setPanelGuard([this](AccessAction action) {
        ActionRequest request;
        request.action = action;
        const AccessDecision decision = access->check(request);
        if (decision.allowed())
            return QString();
        statusMessage->showMessage(decision.text, refusalMessageMs);
        return decision.text;
    });
    const QString nobody = alarms->operatorName();
    connect(access, &AccessControl::userChanged, alarms, [this, nobody] {
        const QString user = access->session()->userName();
        alarms->setOperator(user.isEmpty() ? nobody : user);
    });
}

// What a gas request would open, as its handler finds the path.
QStringList Body::valvesOpenedBy(const SMsg &msg, bool *letsGasFlow) const
{
    *letsGasFlow = false;
    if (routeOf(msg) != MessageRoute::AskSetNewGas || msg.paramList.size() < 2 ||
        msg.paramList.at(1).toDouble() == 0)
        return {};
    *letsGasFlow = true;
    QStringList names;
    for (Device *node : plantState->devices()) {
        QList<Device *> path;
        if (!node->isMine(msg) || !findGasPath(msg.paramList.at(0), node, path))
            continue;
        for (const Device *step : std::as_const(path)) {
            if (step->type == Valve)
                names << PanelAccess::valveName(step->dispName);
        }
    }
    return names;
}

// Stop All is never among them.
void Body::gateControls()
{
    auto *gate = new ControlGate(access, this);
    gate->setObjectName(QStringLiteral("controlGate"));
    for (aNode *node : std::as_const(nodes)) {
        for (const GatedControl &control : gatedControlsOf(node)) {
            if (auto *widget = node->findChild<QWidget *>(QLatin1String(control.name)))
                gate->add(widget, control.action);
        }
    }
    gate->add(actionControllTimeToOpenClose, AccessAction::TimedSettings);
}

// A settings dialog left open must not outlive the right to use it.
void Body::followUser()
{
    ActionRequest request;
    request.action = AccessAction::TimedSettings;
    if (timedActions && timedActions->isVisible() && !access->check(request).allowed())
        timedActions->close();
}
