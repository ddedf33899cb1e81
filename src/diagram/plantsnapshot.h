#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "plant/gasrouting.h"

class Device;

// What one repaint asks of the plant, each device worked out once: whether
// gas flows through it and which gases reach it. Nothing changes the plant
// while a repaint runs, and its graph holds no circle, so a device's answer
// is the same whoever asks.
class PlantSnapshot
{
public:
    bool isFlowing(const Device *n);
    QString nowGasText(const Device *n);

private:
    QHash<const Device *, bool> flowingKnown;
    GasCompositions gasesKnown;
};
