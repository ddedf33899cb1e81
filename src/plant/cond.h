#pragma once

#include <functional>

#include <QList>
#include <QString>

class Device;

// One interlock condition: gas must (or must not) flow through a device, or a
// sensor must read OK.
class Cond
{
public:
    Cond(Device *node, bool flowing) : node(node), flowing(flowing) {}
    // A sensor's "NAME OK": holds while `ok` says so; it has no device.
    Cond(QString sensor, std::function<bool()> ok)
        : node(nullptr), flowing(true), sensor(std::move(sensor)), sensorOk(std::move(ok))
    {
    }

    bool holds() const;

    Device *node;
    bool flowing;
    QString sensor;
    std::function<bool()> sensorOk;
};

// The conditions of one configuration line, all of which must hold.
using CondGroup = QList<Cond *>;
