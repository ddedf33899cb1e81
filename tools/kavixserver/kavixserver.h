#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include "kavixserver/accessrules.h"
#include "kavixserver/lockoutbook.h"
#include "kavixserver/subscriptionindex.h"
#include "link/linelimits.h"

class Listener;
class LogLimiter;
class Peer;
struct RouteHeader;
struct RouteView;

// Routes text lines between authenticated nodes and serves the node "System":
// subscriptions ("flgon", "flgoff") and the fan-out of event lines.
class KavixServer : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QHostAddress address{QHostAddress::LocalHost};
        quint16 port = 6057;
        QString keysDir;
        int authTimeoutMs = 5000;
        qsizetype maxLineBytes = LineLimits::relayLine;
        int stallTimeoutMs = 60000;
        // Unsent bytes kept per receiver; beyond, its oldest lines are lost.
        qsizetype queueBytes = 1024 * 1024;
        // Connections that have not authenticated yet, at most at once, and
        // at most from one address.
        int maxUnauthenticated = 64;
        int maxUnauthenticatedPerAddress = 8;
        // After LockoutBook::maxFailures failed answers within this time from
        // an address, or for a name, they are refused for this time.
        int lockoutMs = 10000;
        // Empty: every node may send to and watch every other.
        QString aclFile;
        // Makes the handshake reproducible in tests.
        std::optional<qint64> fixedChallenge;
    };

    static constexpr int maxConnections = 1024;
    static constexpr int maxSubscriptionsPerNode = 4096;
    // How long accepting pauses when the process is out of descriptors.
    static constexpr int acceptPauseMs = 100;
    // Descriptors kept free: below this many, accepting pauses.
    static constexpr int spareDescriptors = 4;

    explicit KavixServer(Options options, QObject *parent = nullptr);

    bool start(QString *error);
    quint16 port() const;
    QHostAddress address() const;

private:
    void loadKeys();
    void acceptConnection(qintptr descriptor);
    QString whyNotAccepted(const QString &host) const;
    void acceptFailed();
    void pauseAccepting(const QString &why);
    int descriptorsLeft() const;
    QString refusal(Peer *peer, const QString &node, const QString &key);
    void authenticate(Peer *peer, const QString &node, const QString &key);
    QString excerpt(QByteArrayView line) const;
    void route(Peer *peer, QByteArrayView line);
    bool routeFast(Peer *peer, QByteArrayView line);
    void routePlain(Peer *peer, QByteArrayView line);
    bool maySend(Peer *peer, QByteArrayView toNode);
    void deliver(Peer *peer, QByteArrayView from, QByteArrayView to, QByteArrayView toNode,
                 QByteArrayView line);
    void serveSystem(Peer *peer, const RouteHeader &header, QByteArrayView line);
    void subscribe(Peer *peer, const RouteHeader &header);
    void unsubscribe(Peer *peer, const RouteHeader &header);
    void publish(Peer *publisher, QByteArrayView sender, QByteArrayView mark, QByteArrayView body);
    void replyFromSystem(Peer *peer, QByteArrayView to, QByteArrayView text);
    template <typename... Parts> void queueTo(Peer *target, Peer *sender, const Parts &...parts);
    void flushAll();
    void forget(Peer *peer, bool unanswered);

    Options options;
    Listener *listener;
    bool acceptPaused = false;
    LogLimiter *limitedLog;
    AccessRules rules;
    LockoutBook lockouts;
    QHash<QString, QStringList> keysByNode;
    // Every key of every node, so that none is ever logged.
    QSet<QString> allKeys;
    QList<Peer *> peers;
    QHash<QString, int> unauthenticatedByHost;
    int unauthenticated = 0;
    QHash<QByteArray, Peer *> peerByNode;
    SubscriptionIndex subscriptions{maxSubscriptionsPerNode};
    // Peers with lines queued in this round: one write each at its end.
    QList<Peer *> pending;
    quint64 walk = 0;
    // Verdicts of the access rules per sender and receiver node, bounded.
    QHash<QByteArray, bool> sendVerdicts;
};
