/*
 * Lays out the name and password fields with a message line below them, and hands their content to
 * the dialog around it.
 */
#include "access/widgets/credentialsform.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CredentialsForm::CredentialsForm(QWidget *parent)
    : QWidget(parent), nameEdit(new QLineEdit(this)), passwordEdit(new QLineEdit(this)),
      messageLabel(new QLabel(this))
{
    nameEdit->setObjectName(QStringLiteral("name"));
    passwordEdit->setObjectName(QStringLiteral("password"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    messageLabel->setObjectName(QStringLiteral("message"));
    messageLabel->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(tr("Name"), nameEdit);
    form->addRow(tr("Password"), passwordEdit);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addWidget(messageLabel);
}

QString CredentialsForm::name() const
{
    // Blanks around a name are dropped, but the password is taken exactly as typed, since a blank
    // may belong to it.
    return nameEdit->text().trimmed();
}

QByteArray CredentialsForm::takePassword()
{
    const QByteArray password = passwordEdit->text().toUtf8();
    passwordEdit->clear();
    return password;
}

void CredentialsForm::showReason(const QString &reason)
{
    messageLabel->setText(reason);
    // Clearing the message leaves the focus where it is.
    if (!reason.isEmpty())
        passwordEdit->setFocus();
}

int CredentialsForm::minutesLeft(qint64 ms)
{
    // Adding 59999 makes the division round up: 1 ms and 60000 ms give 1, 60001 ms gives 2, and 0
    // stays 0.
    return static_cast<int>((ms + 59999) / 60000);
}
