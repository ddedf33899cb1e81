#include "devices/gasrouting.h"

#include <QHash>
#include <QSet>

#include "devices/amfc.h"
#include "devices/anode.h"

namespace {

// What a device computed without meeting the walk is its own, whatever the
// walk; kept for the rest of the question, so that lines that part and meet
// again are not walked once per path.
using Compositions = QHash<aNode *, QList<GasAmount>>;

QList<GasAmount> compositionOnWalk(aNode *node, QList<aNode *> &walk, Compositions &known,
                                   bool &metWalk)
{
    QList<GasAmount> list;
    if (node->upstream.isEmpty()) {
        for (const QString &gas : std::as_const(node->gasList))
            list.append(GasAmount{true, node->isOn() ? 1.0 : 0.0, gas});
        return list;
    }
    if (const auto found = known.constFind(node); found != known.constEnd())
        return *found;
    bool met = false;
    walk.append(node);
    for (aNode *u : std::as_const(node->upstream)) {
        if (walk.contains(u))
            met = true;
        else
            list += compositionOnWalk(u, walk, known, met);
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
    list = mergeGasAmounts(list);
    if (met)
        metWalk = true;
    else
        known.insert(node, list);
    return list;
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

// Devices from which no source of the gas can be reached, found without
// meeting the path: no later path finds one there either.
bool pathOnWalk(const QString &gas, aNode *node, QList<aNode *> &path, QSet<aNode *> &dead,
                bool &metPath)
{
    if (node->upstream.isEmpty()) {
        if (node->gasText != gas)
            return false;
        path.append(node);
        return true;
    }
    path.append(node);
    bool met = false;
    for (aNode *u : std::as_const(node->upstream)) {
        // The path so far is the walk: a device on it would lead round in a circle.
        if (path.contains(u)) {
            met = true;
            continue;
        }
        if (!dead.contains(u) && pathOnWalk(gas, u, path, dead, met))
            return true;
    }
    path.removeLast();
    if (met)
        metPath = true;
    else
        dead.insert(node);
    return false;
}

} // namespace

bool findGasPath(const QString &gas, aNode *node, QList<aNode *> &path)
{
    QSet<aNode *> dead;
    bool metPath = false;
    return pathOnWalk(gas, node, path, dead, metPath);
}

QList<GasAmount> gasComposition(aNode *node)
{
    QList<aNode *> walk;
    Compositions known;
    bool metWalk = false;
    return compositionOnWalk(node, walk, known, metWalk);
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
