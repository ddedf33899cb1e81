#pragma once

#include <QWidget>

class AccessControl;
class QLabel;
class QPushButton;

// For the status bar: who is logged in with which role, and the switch
// between "Remote: allowed" and "Local only".
class AccessStatus : public QWidget
{
    Q_OBJECT

public:
    explicit AccessStatus(AccessControl *control, QWidget *parent = nullptr);

signals:
    // A switch the rules refused, with the reason to show.
    void refused(const QString &reason);

private:
    void switchRemote();
    void follow();

    AccessControl *control;
    QLabel *userLabel;
    QPushButton *remoteButton;
};
