#pragma once

#include <QObject>
#include <QString>

// State texts and colours of a valve's button and a controller's state field.
class Style : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    QString stateText(int state) const;
    QString stateSheet(int state) const;
};
