#pragma once

#include <QHash>
#include <QList>
#include <QPair>

class aNode;

// Keeps the devices in an order in which gas only ever flows forwards, so
// that a new link is checked for closing a circle by searching only the
// devices between its two ends (Pearce and Kelly's dynamic topological
// order) instead of everything upstream.
class LinkOrder
{
public:
    // `planned` are the links about to be offered, in order. When they close
    // no circle at all the order is taken from all of them, and each later
    // check costs one comparison.
    LinkOrder(const QList<aNode *> &devices, const QList<QPair<aNode *, aNode *>> &planned);

    // True when `to` already feeds `from` (or is `from`): a link from `from`
    // to `to` would close a circle. Otherwise the order is made ready for
    // that link, which the caller then adds to the devices.
    bool closesCycle(aNode *from, aNode *to);

private:
    bool reaches(aNode *start, aNode *target);
    bool searchForward(int from, int target, int upper, QList<int> &found);
    void searchBackward(int from, int lower, QList<int> &found);
    int indexOf(const aNode *n) const { return index.value(n, -1); }
    bool sortTopologically(const QList<QList<int>> &feeds);

    QList<aNode *> devices;
    QHash<const aNode *, int> index;
    QList<int> position;
    QList<bool> visited;
    // Links from outside the list, or a circle already there: fall back to
    // walking everything upstream.
    bool usable = true;
};
