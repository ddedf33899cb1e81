#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>

class Peer;

// Who watches whom, looked up by the watched name (a node or node.sub), so
// that an event costs its own watchers and nobody else's.
class SubscriptionIndex
{
public:
    struct Subscription
    {
        Peer *peer;
        // The whole subscriber, sub-node included, as "flgoff" names it.
        QByteArray subscriber;
    };
    using List = QList<Subscription>;

    enum Result { Added, AlreadyThere, TooMany };

    explicit SubscriptionIndex(int maxPerPeer) : maxPerPeer(maxPerPeer) {}

    Result add(Peer *peer, const QByteArray &subscriber, const QByteArray &target);
    void remove(Peer *peer, const QByteArray &subscriber, const QByteArray &target);
    void removeAll(Peer *peer);
    // Watchers of exactly this name; null when none.
    const List *watchersOf(QByteArrayView target) const;

private:
    int maxPerPeer;
    QHash<QByteArray, List> byTarget;
    // What each peer watches, for its count and its end.
    QHash<Peer *, QList<QByteArray>> targetsOf;
};
