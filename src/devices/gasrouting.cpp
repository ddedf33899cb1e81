#include "devices/gasrouting.h"

#include "devices/amfc.h"
#include "devices/anode.h"

namespace {

QList<GasAmount> compositionOnWalk(aNode *node, QList<aNode *> &walk)
{
    QList<GasAmount> list;
    if (node->upstream.isEmpty()) {
        for (const QString &gas : std::as_const(node->gasList))
            list.append(GasAmount{true, node->isOn() ? 1.0 : 0.0, gas});
        return list;
    }
    walk.append(node);
    for (aNode *u : std::as_const(node->upstream)) {
        if (!walk.contains(u))
            list += compositionOnWalk(u, walk);
    }
    walk.removeLast();
    if (node->type == MFC) {
        if (auto *mfc = qobject_cast<aMFC *>(node)) {
            double sum = 0;
            for (const GasAmount &g : std::as_const(list))
                sum += g.amount;
            if (sum > 0) {
                const double flow = mfc->displayedFlow();
                for (GasAmount &g : list)
                    g.amount = g.amount / sum * flow;
            }
        }
    }
    return mergeGasAmounts(list);
}

void collectOnWalk(aNode *node, QList<aNode *> &list, QList<aNode *> &walk)
{
    walk.append(node);
    for (aNode *u : std::as_const(node->upstream)) {
        if (!walk.contains(u))
            collectOnWalk(u, list, walk);
    }
    walk.removeLast();
    list.append(node);
}

} // namespace

bool findGasPath(const QString &gas, aNode *node, QList<aNode *> &path)
{
    if (node->upstream.isEmpty()) {
        if (node->gasText != gas)
            return false;
        path.append(node);
        return true;
    }
    path.append(node);
    for (aNode *u : std::as_const(node->upstream)) {
        // The path so far is the walk: a device on it would lead round in a circle.
        if (!path.contains(u) && findGasPath(gas, u, path))
            return true;
    }
    path.removeLast();
    return false;
}

QList<GasAmount> gasComposition(aNode *node)
{
    QList<aNode *> walk;
    return compositionOnWalk(node, walk);
}

QList<GasAmount> mergeGasAmounts(QList<GasAmount> list)
{
    QList<GasAmount> merged;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list.at(i).valid)
            continue;
        for (qsizetype j = i + 1; j < list.size(); ++j) {
            if (list.at(j).valid && list.at(j).gas == list.at(i).gas) {
                list[i].amount += list.at(j).amount;
                list[j].valid = false;
            }
        }
        if (list.at(i).amount > 0)
            merged.append(list.at(i));
    }
    return merged;
}

void collectUpstream(aNode *node, QList<aNode *> &list)
{
    QList<aNode *> walk;
    collectOnWalk(node, list, walk);
}
