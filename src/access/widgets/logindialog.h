#pragma once

#include <QDialog>

class CredentialsForm;
class UserSession;

// "Log In...": name and password. Stays open with the reason until a log-in
// passes or the operator gives up.
class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LoginDialog(UserSession *session, QWidget *parent = nullptr);

private:
    void tryLogIn();

    UserSession *session;
    CredentialsForm *credentials;
};
