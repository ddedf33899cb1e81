#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "devices/gasamount.h"

class aNode;

// Walks of the gas-line graph towards the sources (it holds no circle).
bool findGasPath(const QString &gas, aNode *node, QList<aNode *> &path);
// The gases that reach each device, worked out once per device of a question.
using GasCompositions = QHash<const aNode *, QList<GasAmount>>;
QList<GasAmount> gasComposition(const aNode *node);
QList<GasAmount> gasComposition(const aNode *node, GasCompositions &known);
// "%1 %2" (amount in general format, gas) per entry, joined with blanks.
QString gasAmountsText(const QList<GasAmount> &amounts);
QList<GasAmount> mergeGasAmounts(QList<GasAmount> list);
// Every device upstream, once per path, each after those that feed it.
void collectUpstream(aNode *node, QList<aNode *> &list);
