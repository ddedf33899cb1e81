#pragma once

#include <optional>

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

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
        // Makes the handshake reproducible in tests.
        std::optional<qint64> fixedChallenge;
    };

    static constexpr int maxConnections = 1024;
    static constexpr int maxSubscriptionsPerNode = 4096;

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

    void loadKeys();
    void acceptConnections();
    void authenticate(Peer *peer, const QString &node, const QString &key);
    void route(Peer *peer, const QByteArray &line);
    void serveSystem(Peer *peer, const RouteHeader &header, const QByteArray &line);
    void subscribe(Peer *peer, const RouteHeader &header);
    void unsubscribe(Peer *peer, const RouteHeader &header);
    void publish(const QString &sender, const QString &body);
    void replyFromSystem(Peer *peer, const QString &to, const QString &text);
    void forget(Peer *peer);

    Options options;
    QTcpServer *listener;
    QHash<QString, QStringList> keysByNode;
    QList<Peer *> peers;
    QHash<QString, Peer *> peerByNode;
    // In order of subscription, so fan-out order is predictable.
    QList<Subscription> subscriptions;
};
