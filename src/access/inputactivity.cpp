/*
 * Watches the events that pass through the filter and stamps the session's last input time for key
 * presses, mouse presses and moves, wheel turns and new touches.
 */
#include "access/inputactivity.h"

#include <QEvent>

#include "access/usersession.h"

InputActivity::InputActivity(UserSession *session, QObject *parent)
    : QObject(parent), session(session)
{
}

bool InputActivity::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        session->noteInput();
        break;
    default:
        break;
    }
    // The base class returns false, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}
