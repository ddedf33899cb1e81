#pragma once

#include <QList>

class aNode;

// One interlock condition: gas must (or must not) flow through a device.
class Cond
{
public:
    Cond(aNode *node, bool flowing) : node(node), flowing(flowing) {}

    bool holds() const;

    aNode *node;
    bool flowing;
};

// The conditions of one configuration line, all of which must hold.
using CondGroup = QList<Cond *>;
