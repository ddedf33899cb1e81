/*
 * Asks for a second person's name and password and lets AccessControl::confirm judge them. Ok is
 * wired to tryConfirm instead of accept, because only a passed confirmation may close the dialog
 * as accepted. The other results put their reason into the form and leave the dialog open for
 * another try.
 */
#include "access/widgets/confirmationdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "access/accesscontrol.h"
#include "access/usersession.h"
#include "access/widgets/credentialsform.h"

ConfirmationDialog::ConfirmationDialog(AccessControl *control, const QString &what, QWidget *parent)
    : QDialog(parent), control(control), credentials(new CredentialsForm(this))
{
    setWindowTitle(tr("Confirmation"));
    // The name is read once, when the dialog is built; a later change of user does not alter the
    // question.
    auto *question = new QLabel(tr("%1 needs a second person: an operator or an engineer other "
                                   "than %2 enters name and password.")
                                    .arg(what, control->session()->userName()),
                                this);
    question->setObjectName(QStringLiteral("question"));
    question->setWordWrap(true);
    setMinimumWidth(360);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Confirm"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ConfirmationDialog::tryConfirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(credentials);
    layout->addWidget(buttons);
}

void ConfirmationDialog::tryConfirm()
{
    const QString name = credentials->name();
    // takePassword empties the field, so each try needs the password typed anew, while the name
    // stays. The name is read once beforehand, so that the check, the stored confirmer and the
    // lock-out message all use the same text.
    switch (control->confirm(name, credentials->takePassword())) {
    case AccessControl::Confirmation::Confirmed:
        // Set before accept, whose signals may lead a receiver straight to confirmedBy.
        confirmer = name;
        credentials->showReason(QString());
        accept();
        return;
    case AccessControl::Confirmation::SamePerson:
        credentials->showReason(tr("The second person must be another user"));
        return;
    case AccessControl::Confirmation::RoleTooLow:
        credentials->showReason(tr("Only an operator or an engineer may confirm"));
        return;
    case AccessControl::Confirmation::Refused:
        credentials->showReason(tr("Wrong name or password"));
        return;
    case AccessControl::Confirmation::LockedOut:
        credentials->showReason(
            tr("Too many failed tries: [%1] is locked for %2 min")
                .arg(name)
                .arg(CredentialsForm::minutesLeft(control->session()->lockedOutForMs(name))));
        return;
    }
}
