#include "kavixserver/peer.h"

#include <QTcpSocket>
#include <QTimer>

#include "kavixserver/loglimiter.h"
#include "kavixserver/serverlog.h"

namespace {

// A peer that does not take its last lines within this time is cut off.
const int closeGraceMs = 5000;

} // namespace

Peer::Peer(QTcpSocket *socket, qint64 challenge, const Limits &limits, LogLimiter *log,
           QObject *parent)
    : QObject(parent), socket(socket), authTimer(new QTimer(this)), stallTimer(new QTimer(this)),
      log(log), challengeNumber(challenge), limits(limits), reader(limits.maxLineBytes)
{
    socket->setParent(this);
    socket->setReadBufferSize(4 * limits.maxLineBytes);
    hostName = socket->peerAddress().toString();
    address = hostName + QLatin1Char(':') + QString::number(socket->peerPort());
    authTimer->setSingleShot(true);
    connect(authTimer, &QTimer::timeout, this,
            [this] { drop(tr("no answer within %1 ms").arg(this->limits.authTimeoutMs)); });
    stallTimer->setSingleShot(true);
    connect(stallTimer, &QTimer::timeout, this, [this] {
        drop(tr("read nothing of %1 waiting bytes for %2 ms")
                 .arg(this->socket->bytesToWrite())
                 .arg(this->limits.stallTimeoutMs));
    });
    connect(socket, &QTcpSocket::readyRead, this, &Peer::receive);
    connect(socket, &QTcpSocket::bytesWritten, this, &Peer::onBytesWritten);
    connect(socket, &QTcpSocket::disconnected, this, &Peer::onDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, [this] {
        if (this->socket->state() == QAbstractSocket::UnconnectedState)
            onDisconnected();
    });
    authTimer->start(limits.authTimeoutMs);
    socket->write(QByteArray::number(challenge) + '\n');
}

QString Peer::label() const
{
    return nodeName.isEmpty() ? address
                              : nodeName + QStringLiteral(" (") + address + QLatin1Char(')');
}

bool Peer::isBehind() const
{
    return socket->bytesToWrite() > highWaterBytes;
}

void Peer::accept(const QString &node, const QByteArray &verdict)
{
    authTimer->stop();
    nodeName = node;
    state = Authenticated;
    sendLine(verdict);
}

void Peer::refuse(const QByteArray &verdict)
{
    authTimer->stop();
    socket->write(verdict + '\n');
    closeGently();
}

void Peer::sendLine(const QByteArray &line)
{
    if (state != Authenticated)
        return;
    socket->write(line + '\n');
    if (isBehind())
        wasBehind = true;
    if (!stallTimer->isActive())
        stallTimer->start(limits.stallTimeoutMs);
}

// Progress: the peer reads. It stalls only when nothing leaves at all.
void Peer::onBytesWritten()
{
    if (socket->bytesToWrite() > 0)
        stallTimer->start(limits.stallTimeoutMs);
    else
        stallTimer->stop();
    if (wasBehind && socket->bytesToWrite() < lowWaterBytes) {
        wasBehind = false;
        emit caughtUp(this);
    }
}

void Peer::drop(const QString &why)
{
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
    QMetaObject::invokeMethod(
        this, [this] { socket->abort(); }, Qt::QueuedConnection);
}

void Peer::holdBack()
{
    heldBack = true;
}

void Peer::goOn()
{
    if (!heldBack)
        return;
    heldBack = false;
    receive();
    // Qt stops reading from the network once it has found its buffer full, as
    // it may have while held back; setting the size starts it again.
    if (!heldBack && (state == Challenged || state == Authenticated)) {
        socket->setReadBufferSize(0);
        socket->setReadBufferSize(4 * limits.maxLineBytes);
    }
}

void Peer::closeGently()
{
    state = Closing;
    stallTimer->stop();
    QMetaObject::invokeMethod(
        this, [this] { socket->disconnectFromHost(); }, Qt::QueuedConnection);
    QTimer::singleShot(closeGraceMs, this, [this] { socket->abort(); });
}

void Peer::receive()
{
    // A handler may resume this peer from inside the loop below.
    if (receiving)
        return;
    receiving = true;
    while (!heldBack && (state == Challenged || state == Authenticated)) {
        if (held.isEmpty() && !readLines())
            break;
        while (!held.isEmpty() && !heldBack && (state == Challenged || state == Authenticated))
            handleLine(held.takeFirst());
    }
    if (state == Closing || state == Gone)
        socket->readAll();
    receiving = false;
}

// The next lines into `held`; false when there is nothing more to read for now.
bool Peer::readLines()
{
    if (socket->bytesAvailable() <= 0)
        return false;
    held = reader.feed(socket->read(limits.maxLineBytes));
    if (state == Challenged && !held.isEmpty() && held.first().size() > maxAnswerBytes) {
        drop(tr("answer longer than %1 bytes").arg(maxAnswerBytes));
        return false;
    }
    if (const int dropped = reader.takeDroppedCount()) {
        if (state == Challenged) {
            drop(tr("answer longer than %1 bytes").arg(maxAnswerBytes));
            return false;
        }
        for (int i = 0; i < dropped; ++i)
            log->log(QStringLiteral("long"), nodeName, [this] {
                return tr("dropped a line of more than %1 bytes from %2")
                    .arg(limits.maxLineBytes)
                    .arg(label());
            });
    }
    if (state == Challenged && held.isEmpty() && reader.pendingBytes() > maxAnswerBytes) {
        drop(tr("more than %1 bytes without a line before authenticating").arg(maxAnswerBytes));
        return false;
    }
    return true;
}

void Peer::handleLine(const QByteArray &line)
{
    if (state == Challenged) {
        // The answer is "NODE KEY"; the key itself may hold blanks.
        const QString answer = QString::fromLatin1(line).simplified();
        const qsizetype blank = answer.indexOf(QLatin1Char(' '));
        emit answered(this, answer.left(blank), blank < 0 ? QString() : answer.mid(blank + 1));
    } else if (state == Authenticated) {
        emit lineReceived(this, line.endsWith('\r') ? line.chopped(1) : line);
    }
}

void Peer::onDisconnected()
{
    if (state == Gone)
        return;
    state = Gone;
    authTimer->stop();
    stallTimer->stop();
    emit gone(this);
}
