#include "devices/gasrouting.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include "devices/amfc.h"
#include "devices/anode.h"
#include "devices/nodewalk.h"

namespace {

QList<GasAmount> sourceAmounts(aNode *node)
{
    QList<GasAmount> list;
    for (const QString &gas : std::as_const(node->gasList))
        list.append(GasAmount{true, node->isOn() ? 1.0 : 0.0, gas});
    return list;
}

// A controller scales what reaches it to the flow it shows; then one entry per gas.
QList<GasAmount> combined(aNode *node, QList<GasAmount> list)
{
    if (const aMFC *mfc = node->asMfc()) {
        double sum = 0;
        for (const GasAmount &g : std::as_const(list))
            sum += g.amount;
        if (sum > 0) {
            const double flow = mfc->displayedFlow();
            for (GasAmount &g : list)
                g.amount = g.amount / sum * flow;
        }
    }
    return mergeGasAmounts(list);
}

// What a device computed without meeting the walk is its own, whatever the
// walk; kept for the rest of the question, so that lines that part and meet
// again are not walked once per path.
using Compositions = QHash<const aNode *, QList<GasAmount>>;

QList<GasAmount> compositionOnWalk(aNode *node, NodeWalk &walk, Compositions &known,
                                   bool &metWalk)
{
    if (node->upstream.isEmpty())
        return sourceAmounts(node);
    if (const auto found = known.constFind(node); found != known.constEnd())
        return *found;
    QList<GasAmount> list;
    bool met = false;
    walk.push(node);
    for (aNode *u : std::as_const(node->upstream)) {
        if (walk.contains(u))
            met = true;
        else
            list += compositionOnWalk(u, walk, known, met);
    }
    walk.pop();
    list = combined(node, list);
    if (met)
        metWalk = true;
    else
        known.insert(node, list);
    return list;
}

void collectOnWalk(aNode *node, QList<aNode *> &list, NodeWalk &walk)
{
    walk.push(node);
    for (aNode *u : std::as_const(node->upstream)) {
        if (!walk.contains(u))
            collectOnWalk(u, list, walk);
    }
    walk.pop();
    list.append(node);
}

// `onPath` holds the same devices as `path`, for a constant-time test. Devices
// from which no source of the gas can be reached, found without meeting the
// path, are dead: no later path finds one there either.
bool findOnPath(const QString &gas, aNode *node, QList<aNode *> &path, NodeWalk &onPath,
                QSet<const aNode *> &dead, bool &metPath)
{
    if (node->upstream.isEmpty()) {
        if (node->gasText != gas)
            return false;
        path.append(node);
        return true;
    }
    path.append(node);
    onPath.push(node);
    bool met = false;
    for (aNode *u : std::as_const(node->upstream)) {
        // The path so far is the walk: a device on it would lead round in a circle.
        if (onPath.contains(u)) {
            met = true;
            continue;
        }
        if (!dead.contains(u) && findOnPath(gas, u, path, onPath, dead, met))
            return true;
    }
    path.removeLast();
    onPath.pop();
    if (met)
        metPath = true;
    else
        dead.insert(node);
    return false;
}

} // namespace

bool findGasPath(const QString &gas, aNode *node, QList<aNode *> &path)
{
    NodeWalk onPath(path);
    QSet<const aNode *> dead;
    bool metPath = false;
    return findOnPath(gas, node, path, onPath, dead, metPath);
}

QList<GasAmount> gasComposition(aNode *node)
{
    NodeWalk walk;
    Compositions known;
    bool metWalk = false;
    return compositionOnWalk(node, walk, known, metWalk);
}

QList<GasAmount> gasComposition(aNode *node, QHash<const aNode *, QList<GasAmount>> &known)
{
    const auto found = known.constFind(node);
    if (found != known.constEnd())
        return found.value();
    QList<GasAmount> result;
    if (node->upstream.isEmpty()) {
        result = sourceAmounts(node);
    } else {
        QList<GasAmount> list;
        for (aNode *u : std::as_const(node->upstream))
            list += gasComposition(u, known);
        result = combined(node, list);
    }
    known.insert(node, result);
    return result;
}

QString gasAmountsText(const QList<GasAmount> &amounts)
{
    QStringList parts;
    for (const GasAmount &g : amounts)
        parts << QStringLiteral("%1 %2").arg(QString::number(g.amount, 'g', 6), g.gas);
    return parts.join(QLatin1Char(' '));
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
    NodeWalk walk;
    collectOnWalk(node, list, walk);
}
