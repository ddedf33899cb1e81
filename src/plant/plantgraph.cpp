/*
 * Links devices into a graph that stays free of circles. A list of links is tested as a whole
 * first, and only when that fails are the links made singly, each checked against those made
 * before it. Each link is stored at both of its ends.
 */
#include "plant/plantgraph.h"

#include <QHash>
#include <QSet>

#include "plant/device.h"

QList<bool> PlantGraph::link(const QList<Link> &links)
{
    if (closeNoCircle(links)) {
        for (const Link &l : links)
            add(l.from, l.to);
        return QList<bool>(links.size(), true);
    }
    // Some line would close a circle: find out which, in order.
    QList<bool> made;
    // The earlier link wins: for A to B, B to C and C to A, the answer is true, true, false.
    made.reserve(links.size());
    for (const Link &l : links)
        made << link(l.from, l.to);
    return made;
}

bool PlantGraph::link(Device *from, Device *to)
{
    if (feeds(to, from))
        return false;
    add(from, to);
    return true;
}

bool PlantGraph::feeds(const Device *to, const Device *from)
{
    // Walks upstream from `from`, which is itself compared first, so a link from a device to
    // itself is refused. `seen` keeps a device reached along several paths from being walked
    // again.
    QList<const Device *> open{from};
    QSet<const Device *> seen{from};
    while (!open.isEmpty()) {
        const Device *n = open.takeLast();
        if (n == to)
            return true;
        for (const Device *u : n->upstream)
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
    QHash<const Device *, QList<const Device *>> feedsInto;
    QHash<const Device *, int> waiting;
    QList<const Device *> open;
    const auto reach = [&](const Device *n) {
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
        // reach() appends to `open` during this loop, hence the index instead of an iterator.
        const Device *n = open.at(i);
        for (const Device *d : n->downstream) {
            reach(d);
            feedsInto[n] << d;
        }
        // Only entered here; their links are added from their own downstream lists when their turn
        // comes.
        for (const Device *u : n->upstream)
            reach(u);
    }
    // A link listed twice is counted twice here and taken off twice below, so duplicates do no
    // harm.
    for (const QList<const Device *> &targets : std::as_const(feedsInto))
        for (const Device *d : targets)
            ++waiting[d];
    QList<const Device *> ready;
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it)
        if (it.value() == 0)
            ready << it.key();
    qsizetype done = 0;
    while (!ready.isEmpty()) {
        const Device *n = ready.takeLast();
        ++done;
        for (const Device *d : feedsInto.value(n))
            if (--waiting[d] == 0)
                ready << d;
    }
    // Devices in a circle never get down to 0: with A to B and B to A both wait for 1, so 0 of 2
    // come out.
    return done == waiting.size();
}

// Checks nothing itself, so callers must have ruled out a circle.
void PlantGraph::add(Device *from, Device *to)
{
    to->addUpstream(from);
    from->addDownstream(to);
}
