/*
 * Runs one connection on a bare non-blocking descriptor, from challenge to close. receive() cuts
 * what it reads into lines; handleLine() emits the first as the answer, and after accept() passes
 * later ones to lineHandler. Output waits in a bounded queue that flush() empties as the socket
 * takes it. The state moves from Challenged to Authenticated, then through Closing to Gone, though
 * a connection can end from any of them. finish() alone emits gone().
 */
#include "kavixserver/peer.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include "kavixserver/loglimiter.h"
#include "kavixserver/serverlog.h"

namespace {

// A peer that does not take its last lines within this time is cut off.
const int closeGraceMs = 5000;
// Read per turn of the event loop at most, so that one sender cannot starve the others.
const qsizetype readBudget = 256 * 1024;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// Takes over the descriptor, which finish() or the destructor closes. The first flush() can
// already fail; drop() only queues finish(), so the creator can still connect to gone() in time.
Peer::Peer(int descriptor, const QHostAddress &peerAddress, quint16 port, qint64 challenge,
           const Limits &limits, LogLimiter *log, QObject *parent)
    : QObject(parent), fd(descriptor),
      readNotifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this)),
      writeNotifier(new QSocketNotifier(descriptor, QSocketNotifier::Write, this)),
      authTimer(new QTimer(this)), stallTimer(new QTimer(this)), log(log),
      challengeNumber(challenge), limits(limits), cutter(limits.maxLineBytes),
      // One line always fits, however long the limit lets lines be.
      out(qMax(limits.queueBytes, 2 * (limits.maxLineBytes + 1)))
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Sends short lines at once instead of holding them until earlier data is acknowledged.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    hostName = peerAddress.toString();
    address = hostName + QLatin1Char(':') + QString::number(port);
    lastProgress.start();
    authTimer->setSingleShot(true);
    connect(authTimer, &QTimer::timeout, this,
            [this] { drop(tr("no answer within %1 ms").arg(this->limits.authTimeoutMs)); });
    stallTimer->setSingleShot(true);
    connect(stallTimer, &QTimer::timeout, this, &Peer::checkStall);
    connect(readNotifier, &QSocketNotifier::activated, this, &Peer::receive);
    connect(writeNotifier, &QSocketNotifier::activated, this, &Peer::flush);
    writeNotifier->setEnabled(false);
    authTimer->start(limits.authTimeoutMs);
    out.append(QByteArray::number(challenge));
    flush();
}

Peer::~Peer()
{
    if (fd >= 0)
        ::close(fd);
}

QString Peer::label() const
{
    return nodeName.isEmpty() ? address
                              : nodeName + QStringLiteral(" (") + address + QLatin1Char(')');
}

void Peer::accept(const QString &node, const QByteArray &verdict)
{
    authTimer->stop();
    nodeName = node;
    nodeUtf8 = node.toUtf8();
    state = Authenticated;
    queue(this, verdict);
    flush();
}

// closeGently() comes before flush() so that flush(), once the verdict has left, finds
// shutDownAfterFlush set and ends the sending side.
void Peer::refuse(const QByteArray &verdict)
{
    authTimer->stop();
    out.append(verdict);
    closeGently();
    flush();
}

void Peer::flush()
{
    if (fd < 0 || state == Gone)
        return;
    if (!out.isEmpty()) {
        const ssize_t sent =
            ::send(fd, out.data(), size_t(out.pendingBytes()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            out.consume(sent);
            lastProgress.restart();
            // Counts per sender matter only while the queue is crowded; once it has drained this
            // far, admit() starts them afresh.
            if (out.pendingBytes() <= crowdedBytes())
                queuedBy.clear();
        } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            drop(tr("cannot send: %1").arg(systemError()));
            return;
        }
    }
    // An idle socket is nearly always writable, so a notifier left on with nothing to send would
    // keep the event loop spinning.
    writeNotifier->setEnabled(!out.isEmpty());
    if (out.isEmpty() && shutDownAfterFlush) {
        shutDownAfterFlush = false;
        ::shutdown(fd, SHUT_WR);
    }
}

void Peer::drop(const QString &why)
{
    // Only the first reason is logged and acted on; later calls find the peer already closing.
    if (state == Closing || state == Gone)
        return;
    // Connections that never authenticated come in floods; nodes do not.
    if (state == Authenticated)
        serverLog(tr("dropping %1: %2").arg(label(), why));
    else
        log->log(QStringLiteral("drop"), hostName,
                 [&] { return tr("dropping %1: %2").arg(label(), why); });
    state = Closing;
    authTimer->stop();
    stallTimer->stop();
    // Never from inside a caller's loop over the peers.
    QMetaObject::invokeMethod(this, &Peer::finish, Qt::QueuedConnection);
}

void Peer::closeGently()
{
    state = Closing;
    stallTimer->stop();
    shutDownAfterFlush = true;
    // Usually the other side closes first and receive() calls finish(); this later call then does
    // nothing.
    QTimer::singleShot(closeGraceMs, this, &Peer::finish);
}

void Peer::receive()
{
    // One buffer serves all peers, so receive() must not be nested or run on two threads. Lines
    // passed on point into it or into the cutter and hold only during the call.
    static char buffer[64 * 1024];
    qsizetype budget = readBudget;
    const auto open = [this] { return state == Challenged || state == Authenticated; };
    while (budget > 0 && state != Gone) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            finish();
            return;
        }
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Four full reads of 64 KiB use up the budget. What remains stays in the socket, and the
        // notifier fires again for it.
        budget -= got;
        // While closing, input is read and thrown away, so that the end of the stream is still
        // noticed.
        if (open()) {
            cutter.feed(
                buffer, got, [this](QByteArrayView line) { handleLine(line); }, open);
            if (!checkAnswerBytes())
                break;
        }
        if (got < qsizetype(sizeof buffer))
            break;
    }
    emit roundDone(this);
}

// Before authentication only a short answer is taken.
bool Peer::checkAnswerBytes()
{
    // Checked after each read, since an answer without a line feed never reaches handleLine() and
    // could otherwise grow to the full line limit.
    const int dropped = cutter.takeDroppedCount();
    if (state == Challenged && (dropped > 0 || cutter.pendingBytes() > maxAnswerBytes)) {
        drop(tr("more than %1 bytes without a line before authenticating").arg(maxAnswerBytes));
        return false;
    }
    for (int i = 0; i < dropped && state == Authenticated; ++i)
        log->log(QStringLiteral("long"), nodeName, [this] {
            return tr("dropped a line of more than %1 bytes from %2")
                .arg(limits.maxLineBytes)
                .arg(label());
        });
    return true;
}

void Peer::handleLine(QByteArrayView line)
{
    if (state == Challenged) {
        if (line.size() > maxAnswerBytes) {
            drop(tr("answer longer than %1 bytes").arg(maxAnswerBytes));
            return;
        }
        // The answer is "NODE KEY"; the key itself may hold blanks.
        const QString answer = QString::fromLatin1(line).simplified();
        // "n1  a b" is simplified to "n1 a b" and gives node "n1" and key "a b". Without a blank,
        // left(-1) returns the whole text as the node, and the key is empty.
        const qsizetype blank = answer.indexOf(QLatin1Char(' '));
        // Set before the signal, so that finish() does not report a refused answer as an
        // unanswered challenge too.
        answeredChallenge = true;
        emit answered(this, answer.left(blank), blank < 0 ? QString() : answer.mid(blank + 1));
    } else if (state == Authenticated && lineHandler) {
        lineHandler(this, line.endsWith('\r') ? line.chopped(1) : line);
    }
}

void Peer::startStallWatch()
{
    // The last progress may lie far back from before the queue filled; without the restart an idle
    // peer would look stalled at once.
    lastProgress.restart();
    if (!stallTimer->isActive())
        stallTimer->start(limits.stallTimeoutMs);
}

// Progress: the peer reads. It stalls only when nothing leaves at all.
void Peer::checkStall()
{
    if (out.isEmpty() || state != Authenticated)
        return;
    const qint64 quiet = lastProgress.elapsed();
    if (quiet < limits.stallTimeoutMs) {
        // With a limit of 60000 ms and progress 20000 ms ago, the timer runs for the remaining
        // 40000.
        stallTimer->start(int(limits.stallTimeoutMs - quiet));
        return;
    }
    drop(tr("read nothing of %1 waiting bytes for %2 ms")
             .arg(out.pendingBytes())
             .arg(limits.stallTimeoutMs));
}

// Once the queue is crowded, who fills it is counted: a sender holding more
// than half of it loses its own new lines instead of pushing out the older
// lines of others. Alone, it loses its oldest like anyone.
bool Peer::admit(Peer *sender, qsizetype size)
{
    // The lookup adds the sender if it is new, so size() counts it too. With a limit of 1000, 950
    // bytes waiting and 600 queued by this sender beside another's, a line of 100 is refused: 600
    // > 500 and 1050 > 1000.
    qsizetype &queued = queuedBy[sender];
    if (queued > out.limitBytes() / 2 && queuedBy.size() > 1 &&
        out.pendingBytes() + size > out.limitBytes()) {
        ++refusedLines;
        log->log(QStringLiteral("refused for"), nodeName + QLatin1Char('<') + sender->node(), [&] {
            return tr("%1 lost new lines from %2 (%3 so far): they fill more than half of "
                      "its %4 bytes unread")
                .arg(label(), sender->node())
                .arg(refusedLines)
                .arg(out.limitBytes());
        });
        return false;
    }
    queued += size;
    return true;
}

void Peer::noteLost(int lost)
{
    lostLines += lost;
    log->log(QStringLiteral("lost"), nodeName, [&] {
        return tr("%1 lost its oldest lines (%2 so far): more than %3 bytes unread")
            .arg(label())
            .arg(lostLines)
            .arg(limits.queueBytes);
    });
}

void Peer::finish()
{
    if (state == Gone)
        return;
    state = Gone;
    authTimer->stop();
    stallTimer->stop();
    // The notifiers go off before the close, because the system may give the same descriptor
    // number to the next connection.
    readNotifier->setEnabled(false);
    writeNotifier->setEnabled(false);
    ::close(fd);
    fd = -1;
    emit gone(this, !answeredChallenge);
}
