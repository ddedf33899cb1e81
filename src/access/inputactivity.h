#pragma once

#include <QObject>

class UserSession;

// Tells the session of every key, mouse and touch input anywhere in the
// application, for the idle logout. Installed on the application object.
class InputActivity : public QObject
{
    Q_OBJECT

public:
    explicit InputActivity(UserSession *session, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UserSession *session;
};
