/*
 * Answers questions about the gas-line graph by recursing from a device through upstream to the
 * sources, the devices with no upstream. One walk finds a single route to a gas, another lists the
 * devices on the way, and a third mixes amounts from the sources down, rescaling them at
 * controllers. The walks do not detect loops, so the graph must have none.
 */
#include "plant/gasrouting.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include "plant/device.h"

namespace {

// Amounts are mere shares here, 1 per gas while the source is on, until a controller turns them
// into flows.
QList<GasAmount> sourceAmounts(const Device *node)
{
    QList<GasAmount> list;
    for (const QString &gas : std::as_const(node->gasList))
        list.append(GasAmount{true, node->isOn() ? 1.0 : 0.0, gas});
    return list;
}

// A controller scales what reaches it to the flow it shows; then one entry per gas.
QList<GasAmount> combined(const Device *node, QList<GasAmount> list)
{
    if (node->measuresFlow()) {
        double sum = 0;
        for (const GasAmount &g : std::as_const(list))
            sum += g.amount;
        // Guards the division. Two gases at 1 each and a shown flow of 50 become 25 each.
        if (sum > 0) {
            const double flow = node->displayedFlow();
            for (GasAmount &g : list)
                g.amount = g.amount / sum * flow;
        }
    }
    return mergeGasAmounts(list);
}

void collectOnPaths(Device *node, QList<Device *> &list)
{
    for (Device *u : std::as_const(node->upstream))
        collectOnPaths(u, list);
    list.append(node);
}

// Depth first towards the sources; `dead` holds the devices from which no
// source of the gas is reached, so that lines that part and meet again are
// not searched once per path.
bool findOnPath(const QString &gas, Device *node, QList<Device *> &path, QSet<const Device *> &dead)
{
    path.append(node);
    // A source matches by its whole gasText, not by one entry of gasList.
    if (node->upstream.isEmpty()) {
        if (node->gasText == gas)
            return true;
    } else {
        for (Device *u : std::as_const(node->upstream))
            if (!dead.contains(u) && findOnPath(gas, u, path, dead))
                return true;
    }
    // Backing out restores the path for the next branch; on success it runs from the requested
    // device to the source.
    path.removeLast();
    dead.insert(node);
    return false;
}

} // namespace

bool findGasPath(const QString &gas, Device *node, QList<Device *> &path)
{
    QSet<const Device *> dead;
    return findOnPath(gas, node, path, dead);
}

QList<GasAmount> gasComposition(const Device *node, GasCompositions &known)
{
    // Lines that meet again reuse the stored result. It holds only while no device changes, so the
    // one-argument overload starts with an empty map.
    const auto found = known.constFind(node);
    if (found != known.constEnd())
        return found.value();
    QList<GasAmount> result;
    if (node->upstream.isEmpty()) {
        result = sourceAmounts(node);
    } else {
        QList<GasAmount> list;
        for (const Device *u : node->upstream)
            list += gasComposition(u, known);
        result = combined(node, list);
    }
    known.insert(node, result);
    return result;
}

QList<GasAmount> gasComposition(const Device *node)
{
    GasCompositions known;
    return gasComposition(node, known);
}

QString gasAmountsText(const QList<GasAmount> &amounts)
{
    QStringList parts;
    for (const GasAmount &g : amounts)
        parts << QStringLiteral("%1 %2").arg(QString::number(g.amount, 'g', 6), g.gas);
    return parts.join(QLatin1Char(' '));
}

// The first entry of a gas collects the later ones and keeps its place: A 1, B 2, A 3 gives A 4, B
// 2. Sums of 0 or less are dropped.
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

void collectUpstream(Device *node, QList<Device *> &list)
{
    collectOnPaths(node, list);
}
