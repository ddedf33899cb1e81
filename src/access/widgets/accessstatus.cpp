/*
 * Shows the user and the remote mode, and lets a click flip the mode. Both signals of the control
 * lead to follow, which reads everything afresh, so the widget keeps no state of its own that
 * could go stale.
 */
#include "access/widgets/accessstatus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "access/accesscontrol.h"
#include "access/usersession.h"

AccessStatus::AccessStatus(AccessControl *control, QWidget *parent)
    : QWidget(parent), control(control), userLabel(new QLabel(this)),
      remoteButton(new QPushButton(this))
{
    userLabel->setObjectName(QStringLiteral("user"));
    remoteButton->setObjectName(QStringLiteral("remote"));
    remoteButton->setFlat(true);
    remoteButton->setToolTip(tr(
        "Whether other clients' requests that act are carried out; queries are always answered"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(userLabel);
    layout->addWidget(remoteButton);
    connect(remoteButton, &QPushButton::clicked, this, &AccessStatus::switchRemote);
    connect(control, &AccessControl::userChanged, this, &AccessStatus::follow);
    connect(control, &AccessControl::remoteModeChanged, this, &AccessStatus::follow);
    // The signals tell of changes only; without this call the label and the button would stay
    // blank until the first one.
    follow();
}

void AccessStatus::switchRemote()
{
    // The button's text is not touched here. It changes in follow, once the control reports the
    // new mode, so a refused switch leaves it as it was.
    const AccessDecision decision = control->setRemoteAllowed(!control->isRemoteAllowed());
    if (!decision.allowed())
        emit refused(decision.text);
}

void AccessStatus::follow()
{
    const UserSession *session = control->session();
    userLabel->setVisible(control->hasUsers());
    userLabel->setText(
        session->isLoggedIn()
            ? tr("%1 (%2)").arg(session->userName(), AccessControl::roleText(session->role()))
            : tr("Not logged in"));
    remoteButton->setText(control->isRemoteAllowed() ? tr("Remote: allowed") : tr("Local only"));
}
