#pragma once

#include <QObject>
#include <QString>

// State texts and colours of a valve's button and a controller's state field.
class Style : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // What the button or field shows: gas going through, or not.
    enum State { Opening = 0, Closing = 1 };
    static State stateOf(bool on) { return on ? Opening : Closing; }

    QString stateText(int state) const;
    QString stateSheet(int state) const;
};
