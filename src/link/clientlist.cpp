/*
 * Collects the node names that may command and checks senders against them.
 */
#include "link/clientlist.h"

ClientList ClientList::fromLines(const QStringList &lines)
{
    ClientList list;
    list.restricted = !lines.isEmpty();
    for (const QString &line : lines) {
        const QStringList names = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &node : names)
            list.nodes.insert(node);
    }
    return list;
}

bool ClientList::mayCommand(const QString &sender) const
{
    // Only the part before the first dot counts, so "a.b" is looked up as "a".
    return !restricted || nodes.contains(sender.section(QLatin1Char('.'), 0, 0));
}
