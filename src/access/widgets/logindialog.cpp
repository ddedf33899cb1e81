#include "access/widgets/logindialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "access/usersession.h"

namespace {

int minutesLeft(qint64 ms)
{
    return static_cast<int>((ms + 59999) / 60000);
}

} // namespace

LoginDialog::LoginDialog(UserSession *session, QWidget *parent)
    : QDialog(parent), session(session), nameEdit(new QLineEdit(this)),
      passwordEdit(new QLineEdit(this)), messageLabel(new QLabel(this))
{
    setWindowTitle(tr("Log In"));
    nameEdit->setObjectName(QStringLiteral("name"));
    passwordEdit->setObjectName(QStringLiteral("password"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    messageLabel->setObjectName(QStringLiteral("message"));
    messageLabel->setWordWrap(true);
    setMinimumWidth(360);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &LoginDialog::tryLogIn);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(tr("Name"), nameEdit);
    form->addRow(tr("Password"), passwordEdit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(messageLabel);
    layout->addWidget(buttons);
}

void LoginDialog::tryLogIn()
{
    const QString name = nameEdit->text().trimmed();
    const UserSession::Check check = session->logIn(name, passwordEdit->text().toUtf8());
    passwordEdit->clear();
    switch (check) {
    case UserSession::Check::Passed:
        messageLabel->clear();
        accept();
        return;
    case UserSession::Check::Refused:
        messageLabel->setText(tr("Wrong name or password"));
        break;
    case UserSession::Check::LockedOut:
        messageLabel->setText(tr("Too many failed log-ins: [%1] is locked for %2 min")
                                  .arg(name)
                                  .arg(minutesLeft(session->lockedOutForMs(name))));
        break;
    }
    passwordEdit->setFocus();
}
