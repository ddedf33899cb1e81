#include "diagram/plantsnapshot.h"

#include <utility>

#include "devices/anode.h"
#include "devices/gasrouting.h"

PlantSnapshot::PlantSnapshot(const QList<aNode *> &nodes) : reuse(!hasCircle(nodes)) {}

bool PlantSnapshot::hasCircle(const QList<aNode *> &nodes)
{
    // Depth first along upstream links, without recursion: a device met
    // again while it is still open closes a circle.
    enum Mark { Open = 1, Done = 2 };
    QHash<const aNode *, int> mark;
    QList<std::pair<aNode *, qsizetype>> stack;
    for (aNode *start : nodes) {
        if (mark.contains(start))
            continue;
        mark.insert(start, Open);
        stack.append({start, 0});
        while (!stack.isEmpty()) {
            auto &[n, next] = stack.last();
            if (next == n->upstream.size()) {
                mark[n] = Done;
                stack.removeLast();
                continue;
            }
            aNode *u = n->upstream.at(next++);
            const int m = mark.value(u, 0);
            if (m == Open)
                return true;
            if (m == 0) {
                mark.insert(u, Open);
                stack.append({u, 0});
            }
        }
    }
    return false;
}

bool PlantSnapshot::isFlowing(aNode *n)
{
    return reuse ? flowing(n) : n->isFlowing();
}

bool PlantSnapshot::flowing(aNode *n)
{
    const auto found = flowingKnown.constFind(n);
    if (found != flowingKnown.constEnd())
        return found.value();
    bool result = false;
    if (n->isOn()) {
        result = n->upstream.isEmpty();
        for (aNode *u : std::as_const(n->upstream)) {
            if (flowing(u)) {
                result = true;
                break;
            }
        }
    }
    flowingKnown.insert(n, result);
    return result;
}

QString PlantSnapshot::nowGasText(aNode *n)
{
    return reuse ? gasAmountsText(gasComposition(n, gasesKnown)) : n->nowGasText();
}
