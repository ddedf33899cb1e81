/*
 * Accepts connections, has each one prove a node's key against a challenge, and then passes lines
 * between the authenticated nodes and fans events out to their subscribers. Each connection
 * becomes a Peer whose signals drive the rest: an answer leads to authenticate, a line to route,
 * the end of a reading round to flushAll and the end of the connection to forget. Routing only
 * queues output and notes the receivers in pending, which flushAll then writes out. The counters
 * of unauthenticated connections rise on accept and fall in authenticate, or in forget for a peer
 * that never answered.
 */
#include "kavixserver/kavixserver.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QRandomGenerator>
#include <QTimer>

#include "link/keyfile.h"
#include "kavixserver/listener.h"
#include "kavixserver/loglimiter.h"
#include "kavixserver/peer.h"
#include "kavixserver/routeheader.h"
#include "kavixserver/routeview.h"
#include "kavixserver/serverlog.h"

namespace {

const QString systemNode = QStringLiteral("System");
const QByteArrayView systemBytes("System");
// Receiver names in the verdict cache come from the peers and need not exist, so without a limit
// the cache could grow without end.
const qsizetype maxSendVerdicts = 4096;

// "System" is the server's own name, "." begins a sub-node and ">" parts sender from receiver, so
// a node whose name held one of these could not be addressed.
bool isValidNodeName(const QString &name)
{
    if (name.isEmpty() || name == systemNode)
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.isSpace() || c == QLatin1Char('.') || c == QLatin1Char('>');
    });
}

// Empty views may carry a null pointer, which memcmp must not be given even for a size of 0.
bool same(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() &&
           (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
}

// Borrows the bytes without copying them. Use the result for a lookup while the view's memory
// lives, and do not store it as a key.
QByteArray rawKey(QByteArrayView bytes)
{
    return QByteArray::fromRawData(bytes.data(), bytes.size());
}

// The connection's far end; an IPv4 address seen through IPv6 counts as itself.
bool peerOf(int descriptor, QHostAddress *address, quint16 *port)
{
    sockaddr_storage storage{};
    socklen_t size = sizeof storage;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr *>(&storage), &size) != 0)
        return false;
    address->setAddress(reinterpret_cast<const sockaddr *>(&storage));
    bool isV4 = false;
    // Limits and lockouts are keyed by the address as text, so one host must not appear there in
    // two spellings.
    const quint32 v4 = address->toIPv4Address(&isV4);
    if (isV4)
        address->setAddress(v4);
    *port = storage.ss_family == AF_INET6
                ? ntohs(reinterpret_cast<const sockaddr_in6 *>(&storage)->sin6_port)
                : ntohs(reinterpret_cast<const sockaddr_in *>(&storage)->sin_port);
    return true;
}

} // namespace

// The parameter has been moved from by the time lockouts is built, hence this->options, which
// reads the member.
KavixServer::KavixServer(Options options, QObject *parent)
    : QObject(parent), options(std::move(options)), listener(new Listener(this)),
      limitedLog(new LogLimiter(1000, this)), lockouts(this->options.lockoutMs)
{
    connect(listener, &Listener::accepted, this, &KavixServer::acceptConnection);
    connect(listener, &QTcpServer::acceptError, this, &KavixServer::acceptFailed);
}

// Listening comes last, so that no client gets in before the rules and keys are loaded. On failure
// the reason is in error.
bool KavixServer::start(QString *error)
{
    const QDir dir(options.keysDir);
    if (!dir.exists()) {
        *error = tr("keys directory %1 does not exist").arg(options.keysDir);
        return false;
    }
    // Without a file name the rules stay inactive, and inactive rules allow everything.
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
    // The port really bound, which the system picks when the option is 0.
    return listener->serverPort();
}

QHostAddress KavixServer::address() const
{
    return listener->serverAddress();
}

// A bad key file is logged and skipped and does not stop the start, so the server can come up with
// fewer nodes than there are files, or with none.
void KavixServer::loadKeys()
{
    const QDir dir(options.keysDir);
    const QStringList files = dir.entryList({QStringLiteral("*.key")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        // Drops the four characters of ".key": "boiler.key" gives the node "boiler".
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
        // Kept across nodes as well, because excerpt has to recognise a key whichever node it
        // belongs to.
        for (const QString &key : keys)
            allKeys.insert(key);
    }
    serverLog(tr("keys for %1 node(s) in %2").arg(keysByNode.size()).arg(dir.absolutePath()));
}

// An empty text means the connection may stay. The limits go from the widest to the narrowest:
// open connections, those not authenticated, and those not authenticated from this host.
QString KavixServer::whyNotAccepted(const QString &host) const
{
    if (peers.size() >= maxConnections)
        return tr("%1 connections already open").arg(peers.size());
    if (unauthenticated >= options.maxUnauthenticated)
        return tr("%1 connections not authenticated yet").arg(options.maxUnauthenticated);
    if (unauthenticatedByHost.value(host) >= options.maxUnauthenticatedPerAddress)
        return tr("%1 connections from %2 not authenticated yet")
            .arg(options.maxUnauthenticatedPerAddress)
            .arg(host);
    return QString();
}

void KavixServer::acceptConnection(qintptr descriptor)
{
    const int fd = int(descriptor);
    QHostAddress from;
    quint16 fromPort = 0;
    const QString full = peerOf(fd, &from, &fromPort) ? whyNotAccepted(from.toString())
                                                      : tr("the connection is gone");
    // No Peer exists for a refused connection, so its descriptor has to be closed here or it would
    // leak.
    if (!full.isEmpty()) {
        const QString host = from.toString();
        limitedLog->log(QStringLiteral("refused connection"), host,
                        [&] { return tr("refusing a connection from %1: %2").arg(host, full); });
        ::close(fd);
    } else {
        // The upper bound is excluded, so a random challenge lies between 0 and 2147483646. A
        // fixed one, when set, replaces it.
        const qint64 challenge = options.fixedChallenge.value_or(
            QRandomGenerator::global()->bounded(0, std::numeric_limits<int>::max()));
        auto *peer = new Peer(fd, from, fromPort, challenge,
                              {options.maxLineBytes, options.authTimeoutMs, options.stallTimeoutMs,
                               options.queueBytes},
                              limitedLog, this);
        peers << peer;
        // Both counters must come down again for each peer, in authenticate or forget; a missed
        // step would use up the limits for good.
        ++unauthenticated;
        ++unauthenticatedByHost[peer->host()];
        limitedLog->log(QStringLiteral("connection"), peer->host(),
                        [&] { return tr("connection from %1").arg(peer->label()); });
        peer->setLineHandler([this](Peer *p, QByteArrayView line) { route(p, line); });
        connect(peer, &Peer::answered, this, &KavixServer::authenticate);
        connect(peer, &Peer::roundDone, this, &KavixServer::flushAll);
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
    // A failure during a pause must not start a second timer beside the one already running.
    if (acceptPaused)
        return;
    acceptPaused = true;
    listener->pauseAccepting();
    limitedLog->log(QStringLiteral("accept"), QString(), [&] {
        return tr("cannot accept connections (%1): pausing for %2 ms").arg(why).arg(acceptPauseMs);
    });
    // With the listener as context, the callback does not run once the listener is destroyed.
    QTimer::singleShot(acceptPauseMs, listener, [this] {
        // Cleared before the check, because pauseAccepting returns at once while the flag is set
        // and the pause could then not be renewed.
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
    // A limit that is unknown or infinite counts as enough descriptors.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return spareDescriptors;
    // Duplicating from 0 upwards yields the lowest free number, which is closed again at once.
    // With a limit of 1024 and a lowest free number of 1020 the difference is 4, capped at
    // spareDescriptors. A failed duplicate, as when none is free, counts as 0.
    const int lowest = ::fcntl(static_cast<int>(listener->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    if (lowest < 0)
        return 0;
    ::close(lowest);
    return static_cast<int>(
        qMin<rlim_t>(limit.rlim_cur - static_cast<rlim_t>(lowest), spareDescriptors));
}

// Why the answer is refused, or an empty text.
QString KavixServer::refusal(Peer *peer, const QString &node, const QString &key)
{
    const auto known = keysByNode.constFind(node);
    // An unknown name goes on as an empty one, so names that a client makes up never reach the
    // lockouts.
    const QString keyed = known == keysByNode.cend() ? QString() : node;
    // Asked before the key is looked at: during a lockout even the right key is refused, and the
    // attempt is not noted as another failure.
    const QString locked = lockouts.refusal(peer->host(), keyed);
    if (!locked.isEmpty())
        return locked;
    QString reason;
    // A non-empty keyed guarantees that known points at an entry, so it may be dereferenced in the
    // second branch. The expected answer depends on this connection's own challenge, so one given
    // on another connection does not in general fit.
    if (keyed.isEmpty())
        // The name is not logged: a confused client may have sent its key first.
        reason = tr("unknown node");
    else if (key != keyForChallenge(*known, peer->challenge()))
        reason = tr("wrong key for %1").arg(node);
    if (!reason.isEmpty()) {
        const QString lockedNow = lockouts.noteFailure(peer->host(), keyed);
        if (!lockedNow.isEmpty())
            serverLog(lockedNow);
        return reason;
    }
    // The key was right: a node that reconnects early is not locked out.
    if (peerByNode.contains(node.toUtf8()))
        return tr("%1 is already connected").arg(node);
    return QString();
}

// An answer, right or wrong, ends the unauthenticated state, so the counters drop before the
// verdict.
void KavixServer::authenticate(Peer *peer, const QString &node, const QString &key)
{
    --unauthenticated;
    // Entries at zero are removed, or the map would keep one for each host that ever connected.
    if (--unauthenticatedByHost[peer->host()] <= 0)
        unauthenticatedByHost.remove(peer->host());
    const QString reason = refusal(peer, node, key);
    if (!reason.isEmpty()) {
        limitedLog->log(QStringLiteral("refused"), peer->host(),
                        [&] { return tr("refused %1: %2").arg(peer->label(), reason); });
        // The client hears the same text whatever the reason; the details go to the log alone.
        peer->refuse(QByteArrayLiteral("Er:auth refused"));
        return;
    }
    lockouts.noteSuccess(node);
    // Keyed by UTF-8 bytes, so that routing can look a receiver up straight from the line.
    peerByNode.insert(node.toUtf8(), peer);
    peer->accept(node, "Ok:auth " + node.toUtf8());
    serverLog(tr("authenticated %1").arg(peer->label()));
}

// The line's start for the log, unless it holds a key.
QString KavixServer::excerpt(QByteArrayView line) const
{
    const QByteArray bytes = line.toByteArray();
    const QString text = logExcerpt(bytes);
    const QString simplified = QString::fromUtf8(bytes).simplified();
    // Two tests: a key somewhere in the excerpt, or a line that is nothing but a key. The second
    // uses the whole line with its spaces simplified, so it does not depend on what logExcerpt
    // made of the text.
    for (const QString &key : allKeys)
        if (text.contains(key) || simplified == key)
            return tr("(%1 bytes holding a key, not shown)").arg(line.size());
    return text;
}

// The parts together form one line. Output should be queued through here, because flushAll only
// visits peers in pending, and one queued directly could be left waiting.
template <typename... Parts>
void KavixServer::queueTo(Peer *target, Peer *sender, const Parts &...parts)
{
    if (target->queue(sender, parts...))
        pending << target;
}

// A false from routeFast means it has done nothing yet, so the plain path can start afresh. Keep
// it free of side effects before each return of false.
void KavixServer::route(Peer *peer, QByteArrayView line)
{
    if (!routeFast(peer, line))
        routePlain(peer, line);
}

// Plain lines from their own node, as nearly all are: from the bytes, without
// decoding them.
bool KavixServer::routeFast(Peer *peer, QByteArrayView line)
{
    RouteView view;
    // A sender that is not the peer's own node also falls through, and routePlain then logs it and
    // drops the line.
    if (!RouteView::scan(line, &view) || !same(view.fromNode, peer->nodeBytes()))
        return false;
    if (same(view.toNode, systemBytes)) {
        // Events fan out from the bytes too; "flgon" and the rest are rare.
        if (!view.simple || !view.body.startsWith('_'))
            return false;
        // "_EvOpen" leaves the body "Open" with the mark "_", and "_Ev_Open" leaves "_Open"
        // without a mark, so both go out as "_Open". The mark is separate because a view cannot be
        // extended without copying. "_Ev" alone comes to one byte and is left to the plain path.
        QByteArrayView body = view.body;
        QByteArrayView mark;
        if (body.startsWith("_Ev")) {
            body = body.sliced(3);
            if (!body.startsWith('_'))
                mark = "_";
        }
        // Too short to be an event: the plain path says so in the log.
        if (mark.size() + body.size() < 2)
            return false;
        publish(peer, view.from, mark, body);
        return true;
    }
    deliver(peer, view.from, view.to, view.toNode, line);
    return true;
}

void KavixServer::routePlain(Peer *peer, QByteArrayView line)
{
    // Blank lines are dropped without a log entry or a reply.
    if (line.trimmed().isEmpty())
        return;
    const RouteHeader header = RouteHeader::parse(line.toByteArray());
    if (!header.valid) {
        limitedLog->log(QStringLiteral("malformed"), peer->node(), [&] {
            return tr("dropped line from %1: not SENDER>RECEIVER COMMAND: %2")
                .arg(peer->node(), excerpt(line));
        });
        return;
    }
    // Just the node part is compared, so a peer may send as any sub-node of its own node, but not
    // as another node.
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
    // These arrays own the bytes that deliver receives as views, so they have to outlive the call.
    const QByteArray from = header.from.toUtf8();
    const QByteArray to = header.to.toUtf8();
    deliver(peer, from, to, header.toNode.toUtf8(), line);
}

// Looks the verdict up by node pair and asks the rules only on a miss. Entries do not expire, so
// changing the rules while peers are being served would also require clearing sendVerdicts.
bool KavixServer::maySend(Peer *peer, QByteArrayView toNode)
{
    if (!rules.isActive())
        return true;
    // A node's name cannot contain ">", so the first one ends the sender and two different pairs
    // never share a key.
    const QByteArray pair = QByteArray(peer->nodeBytes()).append('>').append(toNode);
    const auto found = sendVerdicts.constFind(pair);
    if (found != sendVerdicts.cend())
        return *found;
    // Dropping the whole cache costs no more than working the verdicts out again.
    if (sendVerdicts.size() >= maxSendVerdicts)
        sendVerdicts.clear();
    const bool verdict = rules.maySend(peer->node(), QString::fromUtf8(toNode));
    sendVerdicts.insert(pair, verdict);
    return verdict;
}

void KavixServer::deliver(Peer *peer, QByteArrayView from, QByteArrayView to, QByteArrayView toNode,
                          QByteArrayView line)
{
    // Checked before the connection, so a sender without the right gets the same reply whether or
    // not the receiver is connected.
    if (!maySend(peer, toNode)) {
        limitedLog->log(QStringLiteral("not allowed"), peer->node(), [&] {
            return tr("refused line from %1 to %2: not allowed by the access rules")
                .arg(QString::fromUtf8(from), QString::fromUtf8(to));
        });
        replyFromSystem(peer, from, QByteArray("Er:not allowed to send to ").append(to));
        return;
    }
    Peer *target = peerByNode.value(rawKey(toNode));
    if (!target || !target->isAuthenticated()) {
        limitedLog->log(QStringLiteral("not connected"), peer->node(), [&] {
            return tr("could not deliver a line from %1: node %2 is not connected: %3")
                .arg(peer->node(), QString::fromUtf8(toNode), excerpt(line));
        });
        // Replies go to the full sender, sub-node included, so the part that sent the line gets
        // the error.
        replyFromSystem(peer, from, QByteArray("Er:node ").append(to).append(" is not connected"));
        return;
    }
    // The line is passed on unchanged, header included.
    queueTo(target, peer, line);
}

void KavixServer::serveSystem(Peer *peer, const RouteHeader &header, QByteArrayView line)
{
    const QByteArray from = header.from.toUtf8();
    if (header.cmd.startsWith(QLatin1Char('_'))) {
        QString body = header.body;
        // The same rewriting as in routeFast, done on decoded text: here the "_" can be put in
        // front of the body itself, so publish gets an empty mark. The two must agree, or an
        // event's form would depend on the path it took.
        if (body.startsWith(QLatin1String("_Ev"))) {
            body.remove(0, 3);
            if (!body.startsWith(QLatin1Char('_')))
                body.prepend(QLatin1Char('_'));
        }
        // "_Ev" on its own has become "_", a single character with no event name.
        if (body.size() < 2) {
            limitedLog->log(QStringLiteral("empty event"), peer->node(), [&] {
                return tr("dropped event without a body from %1").arg(header.from);
            });
            return;
        }
        publish(peer, from, QByteArrayView(), body.toUtf8());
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
    replyFromSystem(peer, from, '@' + header.cmd.toUtf8() + " Er:unknown command");
}

void KavixServer::subscribe(Peer *peer, const RouteHeader &header)
{
    const QByteArray from = header.from.toUtf8();
    const QString &target = header.firstParam;
    if (target.isEmpty()) {
        replyFromSystem(peer, from, "@flgon Er:no node given");
        return;
    }
    // Rules know nodes only, so a target of "boiler.pump" is judged as "boiler"; the subscription
    // below still keeps the full name.
    if (!rules.mayWatch(peer->node(), target.section(QLatin1Char('.'), 0, 0))) {
        limitedLog->log(QStringLiteral("not allowed"), peer->node(), [&] {
            return tr("refused subscription of %1 to %2: not allowed by the access rules")
                .arg(header.from, target);
        });
        replyFromSystem(peer, from, "Er:not allowed to watch " + target.toUtf8());
        return;
    }
    if (subscriptions.add(peer, from, target.toUtf8()) == SubscriptionIndex::TooMany) {
        limitedLog->log(QStringLiteral("too many subscriptions"), peer->node(), [&] {
            return tr("refused subscription of %1: too many").arg(header.from);
        });
        replyFromSystem(peer, from, "@flgon Er:too many subscriptions");
        return;
    }
    replyFromSystem(peer, from, "@flgon " + target.toUtf8());
}

// Needs no access check, and confirms whether or not there was such a subscription.
void KavixServer::unsubscribe(Peer *peer, const RouteHeader &header)
{
    const QByteArray from = header.from.toUtf8();
    const QByteArray target = header.firstParam.toUtf8();
    subscriptions.remove(peer, from, target);
    replyFromSystem(peer, from, "@flgoff " + target);
}

// Once per connection, whichever and however many of its sub-nodes asked.
void KavixServer::publish(Peer *publisher, QByteArrayView sender, QByteArrayView mark,
                          QByteArrayView body)
{
    // An event from "boiler.pump" reaches the watchers of "boiler.pump" and of "boiler"; one from
    // "boiler" itself needs a single lookup.
    const qsizetype dot = sender.indexOf('.');
    const QByteArrayView senderNode = dot < 0 ? sender : sender.first(dot);
    // Each event gets a new number, and a peer carrying it has been served. Without this, a
    // connection watching both "boiler" and "boiler.pump" would get the event twice.
    ++walk;
    for (const QByteArrayView watched : {sender, senderNode}) {
        const SubscriptionIndex::List *watchers = subscriptions.watchersOf(watched);
        if (!watchers)
            continue;
        for (const SubscriptionIndex::Subscription &s : *watchers) {
            if (s.peer->mark == walk)
                continue;
            s.peer->mark = walk;
            // Addressed to the connection's node, not to the sub-node that subscribed. Nothing
            // called here may change the subscriptions, as their list is being walked.
            queueTo(s.peer, publisher, sender, '>', s.peer->nodeBytes(), ' ', mark, body);
        }
        if (dot < 0)
            break;
    }
}

void KavixServer::replyFromSystem(Peer *peer, QByteArrayView to, QByteArrayView text)
{
    queueTo(peer, peer, systemBytes, '>', to, ' ', text);
}

// One write per receiver for everything a round of reading gave it.
void KavixServer::flushAll()
{
    // A flush never ends a peer at once, so the list stays as it is.
    for (Peer *peer : std::as_const(pending))
        peer->flush();
    pending.clear();
}

void KavixServer::forget(Peer *peer, bool unanswered)
{
    // Once only: the peer is released after this.
    if (!peers.removeOne(peer))
        return;
    // pending holds plain pointers, so an entry left behind would have flushAll use a deleted
    // peer.
    pending.removeAll(peer);
    const QString host = peer->host();
    // Cycling challenges until one fits a seen answer costs the address as
    // much as a wrong answer.
    if (unanswered) {
        // A peer that did answer was already counted down in authenticate, so doing it for that
        // one too would push the counters too low.
        --unauthenticated;
        if (--unauthenticatedByHost[host] <= 0)
            unauthenticatedByHost.remove(host);
        const QString lockedNow = lockouts.noteFailure(host, QString());
        if (!lockedNow.isEmpty())
            serverLog(lockedNow);
    }
    const QByteArray node = peer->nodeBytes();
    // The entry goes only if it is this peer's, so the end of one connection cannot unregister
    // another that holds the same node.
    if (!node.isEmpty() && peerByNode.value(node) == peer)
        peerByNode.remove(node);
    // Must come before the deletion as well, since publish follows the peer pointers stored there.
    subscriptions.removeAll(peer);
    if (node.isEmpty())
        limitedLog->log(QStringLiteral("disconnected"), host,
                        [&] { return tr("disconnected %1").arg(peer->label()); });
    else
        serverLog(tr("disconnected %1").arg(peer->label()));
    // Deletion waits for the event loop, because this runs from the peer's own signal and its code
    // may still be on the stack.
    peer->deleteLater();
}
