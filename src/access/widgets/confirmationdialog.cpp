#include "access/widgets/confirmationdialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "access/accesscontrol.h"
#include "access/usersession.h"

namespace {

int minutesLeft(qint64 ms)
{
    return static_cast<int>((ms + 59999) / 60000);
}

} // namespace

ConfirmationDialog::ConfirmationDialog(AccessControl *control, const QString &what, QWidget *parent)
    : QDialog(parent), control(control), nameEdit(new QLineEdit(this)),
      passwordEdit(new QLineEdit(this)), messageLabel(new QLabel(this))
{
    setWindowTitle(tr("Confirmation"));
    auto *question = new QLabel(tr("%1 needs a second person: an operator or an engineer other "
                                   "than %2 enters name and password.")
                                    .arg(what, control->session()->userName()),
                                this);
    question->setObjectName(QStringLiteral("question"));
    question->setWordWrap(true);
    nameEdit->setObjectName(QStringLiteral("name"));
    passwordEdit->setObjectName(QStringLiteral("password"));
    passwordEdit->setEchoMode(QLineEdit::Password);
    messageLabel->setObjectName(QStringLiteral("message"));
    messageLabel->setWordWrap(true);
    setMinimumWidth(360);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Confirm"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ConfirmationDialog::tryConfirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(tr("Name"), nameEdit);
    form->addRow(tr("Password"), passwordEdit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addLayout(form);
    layout->addWidget(messageLabel);
    layout->addWidget(buttons);
}

void ConfirmationDialog::tryConfirm()
{
    const QString name = nameEdit->text().trimmed();
    const AccessControl::Confirmation result =
        control->confirm(name, passwordEdit->text().toUtf8());
    passwordEdit->clear();
    switch (result) {
    case AccessControl::Confirmation::Confirmed:
        confirmer = name;
        messageLabel->clear();
        accept();
        return;
    case AccessControl::Confirmation::SamePerson:
        messageLabel->setText(tr("The second person must be another user"));
        break;
    case AccessControl::Confirmation::RoleTooLow:
        messageLabel->setText(tr("Only an operator or an engineer may confirm"));
        break;
    case AccessControl::Confirmation::Refused:
        messageLabel->setText(tr("Wrong name or password"));
        break;
    case AccessControl::Confirmation::LockedOut:
        messageLabel->setText(tr("Too many failed tries: [%1] is locked for %2 min")
                                  .arg(name)
                                  .arg(minutesLeft(control->session()->lockedOutForMs(name))));
        break;
    }
    passwordEdit->setFocus();
}
