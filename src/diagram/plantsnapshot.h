#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "devices/gasamount.h"

class aNode;

// What one repaint asks of the plant, each device worked out once: whether
// gas flows through it and which gases reach it. Nothing changes the plant
// while a repaint runs, and without a circle in the upstream graph a
// device's answer does not depend on which walk asks; with a circle every
// question goes to the device itself, as without this.
class PlantSnapshot
{
public:
    explicit PlantSnapshot(const QList<aNode *> &nodes);

    bool isFlowing(aNode *n);
    QString nowGasText(aNode *n);

private:
    static bool hasCircle(const QList<aNode *> &nodes);
    bool flowing(aNode *n);

    bool reuse = false;
    QHash<const aNode *, bool> flowingKnown;
    QHash<const aNode *, QList<GasAmount>> gasesKnown;
};
