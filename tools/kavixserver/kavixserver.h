#pragma once

#include <optional>

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMultiHash>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>

#include "kavixserver/accessrules.h"

class LogLimiter;
class QTcpServer;
class Peer;
struct RouteHeader;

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
        qsizetype maxLineBytes = 64 * 1024;
        int stallTimeoutMs = 60000;
        // Connections that have not authenticated yet, at most at once.
        int maxUnauthenticated = 64;
        // After lockoutFailures failed answers for a node within this time,
        // its name is refused for this time.
        int lockoutMs = 10000;
        // Empty: every node may send to and watch every other.
        QString aclFile;
        // Makes the handshake reproducible in tests.
        std::optional<qint64> fixedChallenge;
    };

    static constexpr int maxConnections = 1024;
    static constexpr int maxSubscriptionsPerNode = 4096;
    static constexpr int lockoutFailures = 5;
    // How long accepting pauses when the process is out of descriptors.
    static constexpr int acceptPauseMs = 100;
    // Descriptors kept free: below this many, accepting pauses.
    static constexpr int spareDescriptors = 4;

    explicit KavixServer(Options options, QObject *parent = nullptr);

    bool start(QString *error);
    quint16 port() const;
    QHostAddress address() const;

private:
    struct Subscription
    {
        QString subscriber;
        QString target;
    };

    struct Failures
    {
        QList<qint64> times;
        qint64 lockedUntil = -1;
    };

    void loadKeys();
    void acceptConnections();
    void acceptFailed();
    void pauseAccepting(const QString &why);
    int descriptorsLeft() const;
    int unauthenticatedCount() const;
    QString refusal(Peer *peer, const QString &node, const QString &key);
    bool isLockedOut(const QString &node);
    void noteFailure(const QString &node);
    void authenticate(Peer *peer, const QString &node, const QString &key);
    void deliver(Peer *sender, Peer *target, const QByteArray &line);
    void caughtUp(Peer *target);
    QString excerpt(const QByteArray &line) const;
    void route(Peer *peer, const QByteArray &line);
    void serveSystem(Peer *peer, const RouteHeader &header, const QByteArray &line);
    void subscribe(Peer *peer, const RouteHeader &header);
    void unsubscribe(Peer *peer, const RouteHeader &header);
    void publish(Peer *publisher, const QString &sender, const QString &body);
    void replyFromSystem(Peer *peer, const QString &to, const QString &text);
    void forget(Peer *peer);

    Options options;
    QTcpServer *listener;
    bool acceptPaused = false;
    LogLimiter *limitedLog;
    AccessRules rules;
    QHash<QString, QStringList> keysByNode;
    // Every key of every node, so that none is ever logged.
    QSet<QString> allKeys;
    QElapsedTimer clock;
    QHash<QString, Failures> failures;
    // Senders that wait for a receiver that is behind: receiver -> senders.
    QMultiHash<Peer *, Peer *> waiting;
    QList<Peer *> peers;
    QHash<QString, Peer *> peerByNode;
    // In order of subscription, so fan-out order is predictable.
    QList<Subscription> subscriptions;
};
