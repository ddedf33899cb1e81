#pragma once

#include <QDialog>

class AccessControl;
class CredentialsForm;

// A second person confirms an action with name and password. Stays open
// with the reason until a confirmation passes or the operator gives up.
class ConfirmationDialog : public QDialog
{
    Q_OBJECT

public:
    // `what` as the journal names it: "Open [SiH4 V1]".
    ConfirmationDialog(AccessControl *control, const QString &what, QWidget *parent = nullptr);

    // The name of the user who confirmed, once the dialog is accepted.
    QString confirmedBy() const { return confirmer; }

private:
    void tryConfirm();

    AccessControl *control;
    CredentialsForm *credentials;
    QString confirmer;
};
