/*
 * Keeps two hashes in step: the watchers under each target, and for each peer one target entry per
 * subscription it holds. Adding and removing change both, a lookup reads only the first, and a
 * peer's end walks only its own targets. A list that empties is erased, so a list that is found
 * has at least one watcher.
 */
#include "kavixserver/subscriptionindex.h"

#include <algorithm>

SubscriptionIndex::Result SubscriptionIndex::add(Peer *peer, const QByteArray &subscriber,
                                                 const QByteArray &target)
{
    // Indexing creates an empty list for a new target, which the refusal below has to take out
    // again.
    List &list = byTarget[target];
    const bool there = std::any_of(list.cbegin(), list.cend(), [&](const Subscription &s) {
        return s.peer == peer && s.subscriber == subscriber;
    });
    if (there)
        return AlreadyThere;
    QList<QByteArray> &targets = targetsOf[peer];
    if (targets.size() >= maxPerPeer) {
        if (list.isEmpty())
            byTarget.remove(target);
        return TooMany;
    }
    list << Subscription{peer, subscriber};
    targets << target;
    return Added;
}

void SubscriptionIndex::remove(Peer *peer, const QByteArray &subscriber, const QByteArray &target)
{
    const auto found = byTarget.find(target);
    if (found == byTarget.end())
        return;
    const qsizetype removed = found->removeIf(
        [&](const Subscription &s) { return s.peer == peer && s.subscriber == subscriber; });
    if (found->isEmpty())
        byTarget.erase(found);
    if (removed > 0) {
        QList<QByteArray> &targets = targetsOf[peer];
        // Takes out one entry only; the peer's other subscribers to the same target keep theirs.
        targets.removeOne(target);
        if (targets.isEmpty())
            targetsOf.remove(peer);
    }
}

void SubscriptionIndex::removeAll(Peer *peer)
{
    // A target stands here once per subscriber, so a repeated one may find its list already
    // erased.
    const QList<QByteArray> targets = targetsOf.take(peer);
    for (const QByteArray &target : targets) {
        const auto found = byTarget.find(target);
        if (found == byTarget.end())
            continue;
        found->removeIf([&](const Subscription &s) { return s.peer == peer; });
        if (found->isEmpty())
            byTarget.erase(found);
    }
}

const SubscriptionIndex::List *SubscriptionIndex::watchersOf(QByteArrayView target) const
{
    const auto found = byTarget.constFind(QByteArray::fromRawData(target.data(), target.size()));
    return found == byTarget.cend() ? nullptr : &*found;
}
