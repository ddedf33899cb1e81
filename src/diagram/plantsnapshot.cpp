/*
 * Answers by walking upstream, keeping flow results per device so that a shared source is examined
 * once.
 */
#include "diagram/plantsnapshot.h"

#include "plant/device.h"

bool PlantSnapshot::isFlowing(const Device *n)
{
    const auto found = flowingKnown.constFind(n);
    if (found != flowingKnown.constEnd())
        return found.value();
    // Off means no flow; on needs either no upstream at all or one upstream device that flows.
    bool result = false;
    if (n->isOn()) {
        result = n->upstream.isEmpty();
        for (const Device *u : n->upstream) {
            if (isFlowing(u)) {
                result = true;
                break;
            }
        }
    }
    flowingKnown.insert(n, result);
    return result;
}

QString PlantSnapshot::nowGasText(const Device *n)
{
    return gasAmountsText(gasComposition(n, gasesKnown));
}
