#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

// Name and password, and the reason the last try failed. The password is
// taken once: reading it clears the field.
class CredentialsForm : public QWidget
{
    Q_OBJECT

public:
    explicit CredentialsForm(QWidget *parent = nullptr);

    QString name() const;
    QByteArray takePassword();
    // Empty clears it; the password field gets the focus for the next try.
    void showReason(const QString &reason);
    // What is left of a lock-out, in whole minutes rounded up.
    static int minutesLeft(qint64 ms);

private:
    QLineEdit *nameEdit;
    QLineEdit *passwordEdit;
    QLabel *messageLabel;
};
