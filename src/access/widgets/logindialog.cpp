/*
 * Passes the typed name and password to UserSession::logIn and closes only when they pass. Ok
 * therefore runs tryLogIn instead of accept; a refused or locked-out try leaves the dialog open
 * with the reason shown.
 */
#include "access/widgets/logindialog.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "access/usersession.h"
#include "access/widgets/credentialsform.h"

LoginDialog::LoginDialog(UserSession *session, QWidget *parent)
    : QDialog(parent), session(session), credentials(new CredentialsForm(this))
{
    setWindowTitle(tr("Log In"));
    setMinimumWidth(360);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &LoginDialog::tryLogIn);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(credentials);
    layout->addWidget(buttons);
}

void LoginDialog::tryLogIn()
{
    const QString name = credentials->name();
    // The password field is empty after this call whatever the result, while the name stays for
    // the next try.
    switch (session->logIn(name, credentials->takePassword())) {
    case UserSession::Check::Passed:
        credentials->showReason(QString());
        accept();
        return;
    case UserSession::Check::Refused:
        // One text for both cases, so it does not tell which of the two was wrong.
        credentials->showReason(tr("Wrong name or password"));
        return;
    case UserSession::Check::LockedOut:
        credentials->showReason(
            tr("Too many failed log-ins: [%1] is locked for %2 min")
                .arg(name)
                .arg(CredentialsForm::minutesLeft(session->lockedOutForMs(name))));
        return;
    }
}
