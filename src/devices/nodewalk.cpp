/*
 * Keeps the walk as a stack and, once it passes searchLimit, a count per device beside it. Each
 * pop() must match an earlier push().
 */
#include "devices/nodewalk.h"

NodeWalk::NodeWalk(const QList<aNode *> &devices)
{
    for (const aNode *n : devices)
        push(n);
}

bool NodeWalk::contains(const aNode *n) const
{
    return counts.isEmpty() ? path.contains(n) : counts.contains(n);
}

void NodeWalk::push(const aNode *n)
{
    path.append(n);
    if (!counts.isEmpty()) {
        ++counts[n];
    } else if (path.size() > searchLimit) {
        // The seventeenth device starts the counts, which must cover the whole path so far.
        for (const aNode *m : std::as_const(path))
            ++counts[m];
    }
}

void NodeWalk::pop()
{
    const aNode *n = path.takeLast();
    if (counts.isEmpty())
        return;
    const auto it = counts.find(n);
    if (--it.value() == 0)
        counts.erase(it);
}
