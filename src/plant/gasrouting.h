#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "plant/gasamount.h"

class Device;

// Walks of the gas-line graph towards the sources (it holds no circle).
bool findGasPath(const QString &gas, Device *node, QList<Device *> &path);
// The gases that reach each device, worked out once per device of a question.
using GasCompositions = QHash<const Device *, QList<GasAmount>>;
QList<GasAmount> gasComposition(const Device *node);
QList<GasAmount> gasComposition(const Device *node, GasCompositions &known);
// "%1 %2" (amount in general format, gas) per entry, joined with blanks.
QString gasAmountsText(const QList<GasAmount> &amounts);
QList<GasAmount> mergeGasAmounts(QList<GasAmount> list);
// Every device upstream, once per path, each after those that feed it.
void collectUpstream(Device *node, QList<Device *> &list);
