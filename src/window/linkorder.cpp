/*
 * Numbers the devices so that links run from lower to higher positions, and uses the numbers to
 * tell whether a new link would close a circle. The constructor sorts the existing links, together
 * with the planned ones if it can. closesCycle() then compares two positions and, only when the
 * link would run backwards, searches between them and renumbers what it found. Once usable is
 * false, each check walks the upstream links instead.
 */
#include "window/linkorder.h"

#include <algorithm>

#include <QSet>

#include "devices/anode.h"

LinkOrder::LinkOrder(const QList<aNode *> &list, const QList<QPair<aNode *, aNode *>> &planned)
    : devices(list)
{
    const qsizetype count = devices.size();
    for (qsizetype i = 0; i < count; ++i)
        index.insert(devices.at(i), static_cast<int>(i));
    position.fill(-1, count);
    visited.fill(false, count);

    // What each device feeds through the links that already exist.
    QList<QList<int>> feeds(count);
    for (qsizetype i = 0; i < count && usable; ++i) {
        for (const aNode *d : std::as_const(devices.at(i)->downstream)) {
            const int j = indexOf(d);
            if (j < 0) {
                usable = false;
                break;
            }
            feeds[i] << j;
        }
    }
    if (!usable)
        return;
    // Planned links are tried on a copy, so that the existing links alone remain to sort if a
    // planned one leaves the list or closes a circle.
    QList<QList<int>> withPlanned = feeds;
    bool plannedInside = true;
    for (const auto &[from, to] : planned) {
        const int i = indexOf(from);
        const int j = indexOf(to);
        if (i < 0 || j < 0) {
            plannedInside = false;
            break;
        }
        withPlanned[i] << j;
    }
    if (plannedInside && sortTopologically(withPlanned))
        return;
    // A failed first sort leaves some positions set; this one, when it succeeds, writes all of
    // them anew.
    usable = sortTopologically(feeds);
}

// Kahn's algorithm; false when the links hold a circle.
bool LinkOrder::sortTopologically(const QList<QList<int>> &feeds)
{
    const qsizetype count = devices.size();
    // Counts the links into each device. A doubled link counts twice and is taken off twice.
    QList<int> waiting(count, 0);
    for (const QList<int> &targets : feeds)
        for (const int j : targets)
            ++waiting[j];
    QList<int> ready;
    for (qsizetype i = 0; i < count; ++i)
        if (waiting.at(i) == 0)
            ready << static_cast<int>(i);
    int next = 0;
    while (!ready.isEmpty()) {
        const int i = ready.takeLast();
        position[i] = next++;
        for (const int j : feeds.at(i))
            if (--waiting[j] == 0)
                ready << j;
    }
    // Devices on a circle, or fed by one, never get down to zero waiting links, so fewer than
    // count are numbered.
    return next == count;
}

bool LinkOrder::reaches(aNode *start, aNode *target)
{
    QList<aNode *> open{start};
    QSet<aNode *> seen;
    while (!open.isEmpty()) {
        aNode *n = open.takeLast();
        if (n == target)
            return true;
        // Without the seen set, a circle already among the links would keep the walk going
        // forever.
        if (seen.contains(n))
            continue;
        seen.insert(n);
        for (aNode *u : std::as_const(n->upstream))
            open << u;
    }
    return false;
}

bool LinkOrder::closesCycle(aNode *from, aNode *to)
{
    const int x = indexOf(from);
    const int y = indexOf(to);
    if (!usable || x < 0 || y < 0) {
        // Stays false from here on: the caller may add this link without the positions having been
        // adapted to it.
        usable = false;
        return reaches(from, to);
    }
    if (x == y)
        return true;
    // A link from position 1 to position 3 already runs forwards and needs no search. One from 3
    // to 1 has to be searched between these two.
    const int lower = position.at(y);
    const int upper = position.at(x);
    if (upper < lower)
        return false;

    QList<int> forward;
    QList<int> backward;
    const bool cycle = searchForward(y, x, upper, forward);
    if (!cycle)
        searchBackward(x, lower, backward);
    // The marks are shared by all searches, so they are cleared before either return, also when a
    // circle cut the forward search short.
    for (const int i : std::as_const(forward))
        visited[i] = false;
    for (const int i : std::as_const(backward))
        visited[i] = false;
    if (cycle)
        return true;

    // Everything that feeds `from` moves ahead of everything `to` feeds,
    // reusing the same positions.
    const auto byPosition = [this](int a, int b) { return position.at(a) < position.at(b); };
    std::sort(forward.begin(), forward.end(), byPosition);
    std::sort(backward.begin(), backward.end(), byPosition);
    // With `from` at 3, `to` at 1 and a device fed by `to` at 2, the places 1, 2, 3 go to `from`,
    // `to` and that device. Sorting both parts first keeps the order inside each.
    QList<int> moved = backward + forward;
    QList<int> places;
    for (const int i : std::as_const(moved))
        places << position.at(i);
    std::sort(places.begin(), places.end());
    for (qsizetype k = 0; k < moved.size(); ++k)
        position[moved.at(k)] = places.at(k);
    return false;
}

bool LinkOrder::searchForward(int from, int target, int upper, QList<int> &found)
{
    QList<int> open{from};
    visited[from] = true;
    found << from;
    while (!open.isEmpty()) {
        const int i = open.takeLast();
        for (const aNode *d : std::as_const(devices.at(i)->downstream)) {
            const int j = indexOf(d);
            if (j == target)
                return true;
            // Links lead to higher positions, so nothing beyond upper can lead back to target.
            if (j < 0 || visited.at(j) || position.at(j) > upper)
                continue;
            visited[j] = true;
            found << j;
            open << j;
        }
    }
    return false;
}

void LinkOrder::searchBackward(int from, int lower, QList<int> &found)
{
    QList<int> open{from};
    visited[from] = true;
    found << from;
    while (!open.isEmpty()) {
        const int i = open.takeLast();
        for (const aNode *u : std::as_const(devices.at(i)->upstream)) {
            const int j = indexOf(u);
            // Devices before lower already precede everything that moves and keep their places.
            if (j < 0 || visited.at(j) || position.at(j) < lower)
                continue;
            visited[j] = true;
            found << j;
            open << j;
        }
    }
}
