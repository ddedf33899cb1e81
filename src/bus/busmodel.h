#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

#include "bus/busstate.h"

// The newest state of everything the bridge publishes, by key; what a
// (re)connection sends again.
struct BusModel
{
    QDateTime started;
    QMap<QString, BusDevice> devices;
    QMap<QString, BusChannel> channels;
    QMap<QString, BusAlarm> alarms;
    BusLinkState link = BusLinkState::Connecting;
};
