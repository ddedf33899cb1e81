#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "devices/gasamount.h"

class aNode;

// Walks of the gas-line graph towards the sources. A walk that comes back to
// a device already on its own path is cut there.
bool findGasPath(const QString &gas, aNode *node, QList<aNode *> &path);
QList<GasAmount> gasComposition(aNode *node);
// The same for a graph known to have no circle, where a device's gases do not
// depend on the walk that asks: each device is worked out once into `known`.
QList<GasAmount> gasComposition(aNode *node, QHash<const aNode *, QList<GasAmount>> &known);
// "%1 %2" (amount in general format, gas) per entry, joined with blanks.
QString gasAmountsText(const QList<GasAmount> &amounts);
QList<GasAmount> mergeGasAmounts(QList<GasAmount> list);
void collectUpstream(aNode *node, QList<aNode *> &list);
