#pragma once

#include <QString>
#include <QStringList>

// What a device makes of one command: a reply to the sender and event bodies
// to publish. Not understood means the command is none of this device's.
struct DeviceAnswer
{
    bool understood = false;
    QString reply;
    QStringList events;
};
