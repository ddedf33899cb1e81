#pragma once

#include <QList>
#include <QString>

#include "devices/gasamount.h"

class aNode;

// Walks of the gas-line graph towards the sources. A walk that comes back to
// a device already on its own path is cut there.
bool findGasPath(const QString &gas, aNode *node, QList<aNode *> &path);
QList<GasAmount> gasComposition(aNode *node);
QList<GasAmount> mergeGasAmounts(QList<GasAmount> list);
void collectUpstream(aNode *node, QList<aNode *> &list);
