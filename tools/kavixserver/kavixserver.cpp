#include "kavixserver/kavixserver.h"

#include <algorithm>
#include <limits>

#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

#include "common/keyfile.h"
#include "kavixserver/peer.h"
#include "kavixserver/routeheader.h"
#include "kavixserver/serverlog.h"

namespace {

const QString systemNode = QStringLiteral("System");

QString nodePart(const QString &name)
{
    return name.section(QLatin1Char('.'), 0, 0);
}

bool isValidNodeName(const QString &name)
{
    if (name.isEmpty() || name == systemNode)
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.isSpace() || c == QLatin1Char('.') || c == QLatin1Char('>');
    });
}

} // namespace

KavixServer::KavixServer(Options options, QObject *parent)
    : QObject(parent), options(std::move(options)), listener(new QTcpServer(this))
{
    connect(listener, &QTcpServer::newConnection, this, &KavixServer::acceptConnections);
}

bool KavixServer::start(QString *error)
{
    const QDir dir(options.keysDir);
    if (!dir.exists()) {
        *error = tr("keys directory %1 does not exist").arg(options.keysDir);
        return false;
    }
    loadKeys();
    if (!listener->listen(options.address, options.port)) {
        *error = tr("cannot listen on %1:%2: %3")
                     .arg(options.address.toString())
                     .arg(options.port)
                     .arg(listener->errorString());
        return false;
    }
    return true;
}

quint16 KavixServer::port() const
{
    return listener->serverPort();
}

QHostAddress KavixServer::address() const
{
    return listener->serverAddress();
}

void KavixServer::loadKeys()
{
    const QDir dir(options.keysDir);
    const QStringList files = dir.entryList({QStringLiteral("*.key")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString node = file.chopped(4);
        if (!isValidNodeName(node)) {
            serverLog(tr("ignoring %1: not a usable node name").arg(file));
            continue;
        }
        bool ok = false;
        const QStringList keys = readKeyFile(dir.filePath(file), &ok);
        if (!ok || keys.isEmpty()) {
            serverLog(tr("ignoring %1: unreadable or without keys").arg(file));
            continue;
        }
        keysByNode.insert(node, keys);
    }
    serverLog(tr("keys for %1 node(s) in %2").arg(keysByNode.size()).arg(dir.absolutePath()));
}

void KavixServer::acceptConnections()
{
    while (QTcpSocket *socket = listener->nextPendingConnection()) {
        if (peers.size() >= maxConnections) {
            serverLog(tr("refusing %1: %2 connections already open")
                          .arg(socket->peerAddress().toString())
                          .arg(peers.size()));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const qint64 challenge = options.fixedChallenge.value_or(
            QRandomGenerator::global()->bounded(0, std::numeric_limits<int>::max()));
        auto *peer =
            new Peer(socket, challenge, {options.maxLineBytes, options.authTimeoutMs}, this);
        peers << peer;
        serverLog(tr("connection from %1").arg(peer->label()));
        connect(peer, &Peer::answered, this, &KavixServer::authenticate);
        connect(peer, &Peer::lineReceived, this, &KavixServer::route);
        connect(peer, &Peer::gone, this, &KavixServer::forget);
    }
}

void KavixServer::authenticate(Peer *peer, const QString &node, const QString &key)
{
    const auto known = keysByNode.constFind(node);
    QString reason;
    if (known == keysByNode.cend())
        // The name is not logged: a confused client may have sent its key first.
        reason = tr("unknown node");
    else if (key != keyForChallenge(*known, peer->challenge()))
        reason = tr("wrong key for %1").arg(node);
    else if (peerByNode.contains(node))
        reason = tr("%1 is already connected").arg(node);
    if (!reason.isEmpty()) {
        serverLog(tr("refused %1: %2").arg(peer->label(), reason));
        peer->refuse(QByteArrayLiteral("Er:auth refused"));
        return;
    }
    peerByNode.insert(node, peer);
    peer->accept(node, "Ok:auth " + node.toUtf8());
    serverLog(tr("authenticated %1").arg(peer->label()));
}

void KavixServer::route(Peer *peer, const QByteArray &line)
{
    if (line.trimmed().isEmpty())
        return;
    const RouteHeader header = RouteHeader::parse(line);
    if (!header.valid) {
        serverLog(tr("dropped line from %1: not SENDER>RECEIVER COMMAND: %2")
                      .arg(peer->node(), logExcerpt(line)));
        return;
    }
    if (header.fromNode != peer->node()) {
        serverLog(tr("dropped line from %1: sender %2 is another node: %3")
                      .arg(peer->node(), header.from, logExcerpt(line)));
        return;
    }
    if (header.toNode == systemNode) {
        serveSystem(peer, header, line);
        return;
    }
    Peer *target = peerByNode.value(header.toNode);
    if (!target) {
        serverLog(tr("dropped line from %1: node %2 is not connected: %3")
                      .arg(peer->node(), header.toNode, logExcerpt(line)));
        return;
    }
    target->sendLine(line);
}

void KavixServer::serveSystem(Peer *peer, const RouteHeader &header, const QByteArray &line)
{
    if (header.cmd.startsWith(QLatin1Char('_'))) {
        QString body = header.body;
        if (body.startsWith(QLatin1String("_Ev"))) {
            body.remove(0, 3);
            if (!body.startsWith(QLatin1Char('_')))
                body.prepend(QLatin1Char('_'));
        }
        if (body.size() < 2) {
            serverLog(tr("dropped event without a body from %1").arg(header.from));
            return;
        }
        publish(header.from, body);
        return;
    }
    if (header.cmd.startsWith(QLatin1Char('@'))) {
        // Answering a reply could start a loop between two nodes.
        serverLog(tr("dropped reply to System from %1: %2").arg(header.from, logExcerpt(line)));
        return;
    }
    if (header.cmd == QLatin1String("flgon")) {
        subscribe(peer, header);
        return;
    }
    if (header.cmd == QLatin1String("flgoff")) {
        unsubscribe(peer, header);
        return;
    }
    serverLog(tr("unknown System command from %1: %2").arg(header.from, logExcerpt(line)));
    replyFromSystem(peer, header.from,
                    QLatin1Char('@') + header.cmd + QStringLiteral(" Er:unknown command"));
}

void KavixServer::subscribe(Peer *peer, const RouteHeader &header)
{
    const QString &target = header.firstParam;
    if (target.isEmpty()) {
        replyFromSystem(peer, header.from, QStringLiteral("@flgon Er:no node given"));
        return;
    }
    const auto same = [&](const Subscription &s) {
        return s.subscriber == header.from && s.target == target;
    };
    if (std::none_of(subscriptions.cbegin(), subscriptions.cend(), same)) {
        const auto ofNode =
            std::count_if(subscriptions.cbegin(), subscriptions.cend(), [&](const Subscription &s) {
                return nodePart(s.subscriber) == peer->node();
            });
        if (ofNode >= maxSubscriptionsPerNode) {
            serverLog(tr("refused subscription of %1: too many").arg(header.from));
            replyFromSystem(peer, header.from, QStringLiteral("@flgon Er:too many subscriptions"));
            return;
        }
        subscriptions << Subscription{header.from, target};
    }
    replyFromSystem(peer, header.from, QStringLiteral("@flgon ") + target);
}

void KavixServer::unsubscribe(Peer *peer, const RouteHeader &header)
{
    const QString &target = header.firstParam;
    subscriptions.removeIf(
        [&](const Subscription &s) { return s.subscriber == header.from && s.target == target; });
    replyFromSystem(peer, header.from, QStringLiteral("@flgoff ") + target);
}

void KavixServer::publish(const QString &sender, const QString &body)
{
    // Once per connection, whichever and however many of its sub-nodes asked.
    const QString senderNode = nodePart(sender);
    QSet<QString> reached;
    for (const Subscription &s : std::as_const(subscriptions)) {
        if (s.target != sender && s.target != senderNode)
            continue;
        const QString node = nodePart(s.subscriber);
        if (reached.contains(node))
            continue;
        reached.insert(node);
        if (Peer *target = peerByNode.value(node))
            target->sendLine((sender + QLatin1Char('>') + node + QLatin1Char(' ') + body).toUtf8());
    }
}

void KavixServer::replyFromSystem(Peer *peer, const QString &to, const QString &text)
{
    peer->sendLine((systemNode + QLatin1Char('>') + to + QLatin1Char(' ') + text).toUtf8());
}

void KavixServer::forget(Peer *peer)
{
    peers.removeOne(peer);
    const QString node = peer->node();
    if (!node.isEmpty() && peerByNode.value(node) == peer) {
        peerByNode.remove(node);
        subscriptions.removeIf(
            [&](const Subscription &s) { return nodePart(s.subscriber) == node; });
    }
    serverLog(tr("disconnected %1").arg(peer->label()));
    peer->deleteLater();
}
