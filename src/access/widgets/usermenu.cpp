/*
 * Offers the session's log-in, log-out and lock, and keeps each action enabled only while it makes
 * sense. Log Out and Lock act on the session directly, while Log In goes through a dialog.
 */
#include "access/widgets/usermenu.h"

#include "access/accesscontrol.h"
#include "access/usersession.h"
#include "access/widgets/logindialog.h"

UserMenu::UserMenu(AccessControl *control, QWidget *parent)
    : QMenu(tr("User"), parent), control(control), logIn(addAction(tr("Log In..."))),
      logOut(addAction(tr("Log Out"))), lock(addAction(tr("Lock")))
{
    setObjectName(QStringLiteral("menuUser"));
    connect(logIn, &QAction::triggered, this, &UserMenu::showLogIn);
    // Bound to the session object the control has now, so the control must keep that same object.
    connect(logOut, &QAction::triggered, control->session(), &UserSession::logOut);
    connect(lock, &QAction::triggered, control->session(), &UserSession::lock);
    connect(control, &AccessControl::userChanged, this, &UserMenu::follow);
    follow();
}

void UserMenu::showLogIn()
{
    // Null before the first use and again once a closed dialog has deleted itself; an open one is
    // just brought to the front.
    if (!dialog) {
        dialog = new LoginDialog(control->session(), parentWidget());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // Beside the panel, not over it: Stop All stays in reach.
        dialog->setModal(false);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void UserMenu::follow()
{
    const bool loggedIn = control->session()->isLoggedIn();
    // Stays enabled while somebody is logged in.
    logIn->setEnabled(control->hasUsers());
    logOut->setEnabled(loggedIn);
    lock->setEnabled(loggedIn);
}
