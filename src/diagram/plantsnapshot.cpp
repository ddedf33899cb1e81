#include "diagram/plantsnapshot.h"

#include "devices/anode.h"

bool PlantSnapshot::isFlowing(const aNode *n)
{
    const auto found = flowingKnown.constFind(n);
    if (found != flowingKnown.constEnd())
        return found.value();
    bool result = false;
    if (n->isOn()) {
        result = n->upstream.isEmpty();
        for (const aNode *u : n->upstream) {
            if (isFlowing(u)) {
                result = true;
                break;
            }
        }
    }
    flowingKnown.insert(n, result);
    return result;
}

QString PlantSnapshot::nowGasText(const aNode *n)
{
    return gasAmountsText(gasComposition(n, gasesKnown));
}
