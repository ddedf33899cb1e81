/*
 * Declares a menu that also hands out its actions for use elsewhere and holds at most one log-in
 * dialog.
 */
#pragma once

#include <QMenu>
#include <QPointer>

class AccessControl;
class LoginDialog;
class QAction;

// The "User" menu: "Log In...", "Log Out", "Lock".
class UserMenu : public QMenu
{
    Q_OBJECT

public:
    explicit UserMenu(AccessControl *control, QWidget *parent = nullptr);

    QAction *logInAction() const { return logIn; }
    QAction *logOutAction() const { return logOut; }
    QAction *lockAction() const { return lock; }

private:
    void showLogIn();
    void follow();

    AccessControl *control;
    QAction *logIn;
    QAction *logOut;
    QAction *lock;
    // Becomes null by itself when the dialog is deleted on closing; a plain pointer would dangle.
    QPointer<LoginDialog> dialog;
};
