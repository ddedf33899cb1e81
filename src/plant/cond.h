#pragma once

#include <QList>

class Device;

// One interlock condition: gas must (or must not) flow through a device.
class Cond
{
public:
    Cond(Device *node, bool flowing) : node(node), flowing(flowing) {}

    bool holds() const;

    Device *node;
    bool flowing;
};

// The conditions of one configuration line, all of which must hold.
using CondGroup = QList<Cond *>;
