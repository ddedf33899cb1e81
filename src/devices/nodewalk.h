#pragma once

#include <QHash>
#include <QList>

class aNode;

// The devices on the path of a walk through the gas-line graph, for the
// "already on this walk" test that cuts circles. Short walks are searched
// in place; a long one (a deep chain) gets a count per device so that the
// test stays constant-time.
class NodeWalk
{
public:
    NodeWalk() = default;
    explicit NodeWalk(const QList<aNode *> &devices);

    bool contains(const aNode *n) const;
    void push(const aNode *n);
    void pop();

private:
    static constexpr qsizetype searchLimit = 16;

    QList<const aNode *> path;
    QHash<const aNode *, int> counts;
};
