/*
 * Adds lines between devices and refuses those that would close a circle. A batch is first tested
 * as a whole and added at once if it passes; otherwise its lines are tried one by one, with a
 * result for each.
 */
#include "devices/plantgraph.h"

#include <QHash>
#include <QSet>

#include "devices/anode.h"

QList<bool> PlantGraph::link(const QList<Link> &links)
{
    if (closeNoCircle(links)) {
        for (const Link &l : links)
            add(l.from, l.to);
        return QList<bool>(links.size(), true);
    }
    // Some line would close a circle: find out which, in order.
    QList<bool> made;
    made.reserve(links.size());
    // Each line is tested against those made before it: of A to B and then B to A, the first is
    // made and the second refused.
    for (const Link &l : links)
        made << link(l.from, l.to);
    return made;
}

bool PlantGraph::link(aNode *from, aNode *to)
{
    // A line from a device to itself is refused too, since feeds() begins its search at from.
    if (feeds(to, from))
        return false;
    add(from, to);
    return true;
}

bool PlantGraph::feeds(const aNode *to, const aNode *from)
{
    QList<const aNode *> open{from};
    QSet<const aNode *> seen{from};
    while (!open.isEmpty()) {
        const aNode *n = open.takeLast();
        if (n == to)
            return true;
        for (const aNode *u : n->upstream)
            if (!seen.contains(u)) {
                seen.insert(u);
                open << u;
            }
    }
    return false;
}

// Kahn's order over the links already made and the new ones together: every
// device comes out exactly when no circle holds it.
bool PlantGraph::closeNoCircle(const QList<Link> &links)
{
    QHash<const aNode *, QList<const aNode *>> feedsInto;
    QHash<const aNode *, int> waiting;
    QList<const aNode *> open;
    const auto reach = [&](const aNode *n) {
        if (!waiting.contains(n)) {
            waiting.insert(n, 0);
            open << n;
        }
    };
    for (const Link &l : links) {
        reach(l.from);
        reach(l.to);
        feedsInto[l.from] << l.to;
    }
    // Every device linked to these already, with its links.
    for (qsizetype i = 0; i < open.size(); ++i) {
        // The list grows during this loop, as reach() appends devices not met before, until the
        // whole connected part is in it.
        const aNode *n = open.at(i);
        for (const aNode *d : n->downstream) {
            reach(d);
            feedsInto[n] << d;
        }
        for (const aNode *u : n->upstream)
            reach(u);
    }
    // A line given twice is counted twice here and taken off twice below, so duplicates do not
    // disturb the result.
    for (const QList<const aNode *> &targets : std::as_const(feedsInto))
        for (const aNode *d : targets)
            ++waiting[d];
    QList<const aNode *> ready;
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it)
        if (it.value() == 0)
            ready << it.key();
    qsizetype done = 0;
    while (!ready.isEmpty()) {
        const aNode *n = ready.takeLast();
        ++done;
        for (const aNode *d : feedsInto.value(n))
            if (--waiting[d] == 0)
                ready << d;
    }
    // Devices on a circle never get down to zero, so fewer come out than went in.
    return done == waiting.size();
}

void PlantGraph::add(aNode *from, aNode *to)
{
    to->addUpstream(from);
    from->addDownstream(to);
}
