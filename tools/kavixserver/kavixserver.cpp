#include "kavixserver/kavixserver.h"

#include <algorithm>
#include <limits>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "common/keyfile.h"
#include "kavixserver/loglimiter.h"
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
    : QObject(parent), options(std::move(options)), listener(new QTcpServer(this)),
      limitedLog(new LogLimiter(1000, this))
{
    clock.start();
    connect(listener, &QTcpServer::newConnection, this, &KavixServer::acceptConnections);
    connect(listener, &QTcpServer::acceptError, this, &KavixServer::acceptFailed);
}

bool KavixServer::start(QString *error)
{
    const QDir dir(options.keysDir);
    if (!dir.exists()) {
        *error = tr("keys directory %1 does not exist").arg(options.keysDir);
        return false;
    }
    if (!options.aclFile.isEmpty() && !rules.load(options.aclFile, error))
        return false;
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
        for (const QString &key : keys)
            allKeys.insert(key);
    }
    serverLog(tr("keys for %1 node(s) in %2").arg(keysByNode.size()).arg(dir.absolutePath()));
}

void KavixServer::acceptConnections()
{
    while (QTcpSocket *socket = listener->nextPendingConnection()) {
        QString full;
        if (peers.size() >= maxConnections)
            full = tr("%1 connections already open").arg(peers.size());
        else if (unauthenticatedCount() >= options.maxUnauthenticated)
            full = tr("%1 connections not authenticated yet").arg(options.maxUnauthenticated);
        if (!full.isEmpty()) {
            const QString host = socket->peerAddress().toString();
            limitedLog->log(QStringLiteral("refused connection"), host, [&] {
                return tr("refusing a connection from %1: %2").arg(host, full);
            });
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const qint64 challenge = options.fixedChallenge.value_or(
            QRandomGenerator::global()->bounded(0, std::numeric_limits<int>::max()));
        auto *peer = new Peer(socket, challenge,
                              {options.maxLineBytes, options.authTimeoutMs, options.stallTimeoutMs},
                              limitedLog, this);
        peers << peer;
        limitedLog->log(QStringLiteral("connection"), peer->host(),
                        [&] { return tr("connection from %1").arg(peer->label()); });
        connect(peer, &Peer::answered, this, &KavixServer::authenticate);
        connect(peer, &Peer::lineReceived, this, &KavixServer::route);
        connect(peer, &Peer::caughtUp, this, &KavixServer::caughtUp);
        connect(peer, &Peer::gone, this, &KavixServer::forget);
    }
    if (descriptorsLeft() < spareDescriptors)
        pauseAccepting(tr("out of file descriptors"));
}

// Out of descriptors the listener stays readable and Qt retries at once, so
// accepting pauses before the last ones are gone, and when accept fails.
void KavixServer::acceptFailed()
{
    pauseAccepting(listener->errorString());
}

void KavixServer::pauseAccepting(const QString &why)
{
    if (acceptPaused)
        return;
    acceptPaused = true;
    listener->pauseAccepting();
    limitedLog->log(QStringLiteral("accept"), QString(), [&] {
        return tr("cannot accept connections (%1): pausing for %2 ms").arg(why).arg(acceptPauseMs);
    });
    QTimer::singleShot(acceptPauseMs, listener, [this] {
        acceptPaused = false;
        if (descriptorsLeft() >= spareDescriptors)
            listener->resumeAccepting();
        else
            pauseAccepting(tr("out of file descriptors"));
    });
}

// Free descriptors, counted up to spareDescriptors: the lowest free one shows
// how many are left above it.
int KavixServer::descriptorsLeft() const
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return spareDescriptors;
    const int lowest = ::fcntl(static_cast<int>(listener->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    if (lowest < 0)
        return 0;
    ::close(lowest);
    return static_cast<int>(
        qMin<rlim_t>(limit.rlim_cur - static_cast<rlim_t>(lowest), spareDescriptors));
}

int KavixServer::unauthenticatedCount() const
{
    return static_cast<int>(std::count_if(peers.cbegin(), peers.cend(),
                                          [](const Peer *p) { return !p->isAuthenticated(); }));
}

bool KavixServer::isLockedOut(const QString &node)
{
    const auto found = failures.find(node);
    if (found == failures.end() || found->lockedUntil < 0)
        return false;
    if (clock.elapsed() < found->lockedUntil)
        return true;
    failures.erase(found);
    return false;
}

// Only names with keys are counted, so the table stays as small as the key files.
void KavixServer::noteFailure(const QString &node)
{
    if (!keysByNode.contains(node))
        return;
    const qint64 now = clock.elapsed();
    Failures &f = failures[node];
    f.times.removeIf([&](qint64 t) { return now - t >= options.lockoutMs; });
    f.times << now;
    if (f.times.size() < lockoutFailures)
        return;
    f.times.clear();
    f.lockedUntil = now + options.lockoutMs;
    serverLog(tr("refusing %1 for %2 ms: %3 failed answers within %2 ms")
                  .arg(node)
                  .arg(options.lockoutMs)
                  .arg(lockoutFailures));
}

// Why the answer is refused, or an empty text.
QString KavixServer::refusal(Peer *peer, const QString &node, const QString &key)
{
    const auto known = keysByNode.constFind(node);
    if (known == keysByNode.cend())
        // The name is not logged: a confused client may have sent its key first.
        return tr("unknown node");
    if (isLockedOut(node))
        return tr("%1 is locked out after failed answers").arg(node);
    if (key != keyForChallenge(*known, peer->challenge())) {
        noteFailure(node);
        return tr("wrong key for %1").arg(node);
    }
    // The key was right: a node that reconnects early is not locked out.
    if (peerByNode.contains(node))
        return tr("%1 is already connected").arg(node);
    return QString();
}

void KavixServer::authenticate(Peer *peer, const QString &node, const QString &key)
{
    const QString reason = refusal(peer, node, key);
    if (!reason.isEmpty()) {
        limitedLog->log(QStringLiteral("refused"), peer->host(),
                        [&] { return tr("refused %1: %2").arg(peer->label(), reason); });
        peer->refuse(QByteArrayLiteral("Er:auth refused"));
        return;
    }
    failures.remove(node);
    peerByNode.insert(node, peer);
    peer->accept(node, "Ok:auth " + node.toUtf8());
    serverLog(tr("authenticated %1").arg(peer->label()));
}

// The line's start for the log, unless it holds a key.
QString KavixServer::excerpt(const QByteArray &line) const
{
    const QString text = logExcerpt(line);
    const QString simplified = QString::fromUtf8(line).simplified();
    for (const QString &key : allKeys)
        if (text.contains(key) || simplified == key)
            return tr("(%1 bytes holding a key, not shown)").arg(line.size());
    return text;
}

void KavixServer::route(Peer *peer, const QByteArray &line)
{
    if (line.trimmed().isEmpty())
        return;
    const RouteHeader header = RouteHeader::parse(line);
    if (!header.valid) {
        limitedLog->log(QStringLiteral("malformed"), peer->node(), [&] {
            return tr("dropped line from %1: not SENDER>RECEIVER COMMAND: %2")
                .arg(peer->node(), excerpt(line));
        });
        return;
    }
    if (header.fromNode != peer->node()) {
        limitedLog->log(QStringLiteral("forged"), peer->node(), [&] {
            return tr("dropped line from %1: sender %2 is another node: %3")
                .arg(peer->node(), header.from, excerpt(line));
        });
        return;
    }
    if (header.toNode == systemNode) {
        serveSystem(peer, header, line);
        return;
    }
    if (!rules.maySend(header.fromNode, header.toNode)) {
        limitedLog->log(QStringLiteral("not allowed"), peer->node(), [&] {
            return tr("refused line from %1 to %2: not allowed by the access rules")
                .arg(header.from, header.to);
        });
        replyFromSystem(peer, header.from,
                        QStringLiteral("Er:not allowed to send to ") + header.to);
        return;
    }
    Peer *target = peerByNode.value(header.toNode);
    if (!target) {
        limitedLog->log(QStringLiteral("not connected"), peer->node(), [&] {
            return tr("dropped line from %1: node %2 is not connected: %3")
                .arg(peer->node(), header.toNode, excerpt(line));
        });
        return;
    }
    deliver(peer, target, line);
}

// A receiver that is behind holds its senders back until it has caught up.
void KavixServer::deliver(Peer *sender, Peer *target, const QByteArray &line)
{
    target->sendLine(line);
    if (!target->isBehind() || waiting.contains(target, sender))
        return;
    waiting.insert(target, sender);
    sender->holdBack();
    limitedLog->log(QStringLiteral("held back"), sender->node(), [&] {
        return tr("holding back %1: %2 has more than %3 bytes unread")
            .arg(sender->label(), target->label())
            .arg(Peer::highWaterBytes);
    });
}

void KavixServer::caughtUp(Peer *target)
{
    const QList<Peer *> senders = waiting.values(target);
    waiting.remove(target);
    for (Peer *sender : senders)
        if (!std::any_of(waiting.cbegin(), waiting.cend(), [&](Peer *p) { return p == sender; }))
            sender->goOn();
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
            limitedLog->log(QStringLiteral("empty event"), peer->node(), [&] {
                return tr("dropped event without a body from %1").arg(header.from);
            });
            return;
        }
        publish(peer, header.from, body);
        return;
    }
    if (header.cmd.startsWith(QLatin1Char('@'))) {
        // Answering a reply could start a loop between two nodes.
        limitedLog->log(QStringLiteral("reply to System"), peer->node(), [&] {
            return tr("dropped reply to System from %1: %2").arg(header.from, excerpt(line));
        });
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
    limitedLog->log(QStringLiteral("unknown System command"), peer->node(), [&] {
        return tr("unknown System command from %1: %2").arg(header.from, excerpt(line));
    });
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
    if (!rules.mayWatch(peer->node(), nodePart(target))) {
        limitedLog->log(QStringLiteral("not allowed"), peer->node(), [&] {
            return tr("refused subscription of %1 to %2: not allowed by the access rules")
                .arg(header.from, target);
        });
        replyFromSystem(peer, header.from, QStringLiteral("Er:not allowed to watch ") + target);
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
            limitedLog->log(QStringLiteral("too many subscriptions"), peer->node(), [&] {
                return tr("refused subscription of %1: too many").arg(header.from);
            });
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

void KavixServer::publish(Peer *publisher, const QString &sender, const QString &body)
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
            deliver(publisher, target,
                    (sender + QLatin1Char('>') + node + QLatin1Char(' ') + body).toUtf8());
    }
}

void KavixServer::replyFromSystem(Peer *peer, const QString &to, const QString &text)
{
    deliver(peer, peer, (systemNode + QLatin1Char('>') + to + QLatin1Char(' ') + text).toUtf8());
}

void KavixServer::forget(Peer *peer)
{
    // Once only: the peer is released after this.
    if (!peers.removeOne(peer))
        return;
    const QString node = peer->node();
    if (!node.isEmpty() && peerByNode.value(node) == peer) {
        peerByNode.remove(node);
        subscriptions.removeIf(
            [&](const Subscription &s) { return nodePart(s.subscriber) == node; });
    }
    // Its senders go on, now that no line can reach it; it waits for no one.
    for (auto it = waiting.begin(); it != waiting.end();)
        it = it.value() == peer ? waiting.erase(it) : std::next(it);
    caughtUp(peer);
    if (node.isEmpty())
        limitedLog->log(QStringLiteral("disconnected"), peer->host(),
                        [&] { return tr("disconnected %1").arg(peer->label()); });
    else
        serverLog(tr("disconnected %1").arg(peer->label()));
    peer->deleteLater();
}
