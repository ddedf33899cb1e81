#include "kavixserver/peer.h"

#include <QTcpSocket>
#include <QTimer>

#include "kavixserver/serverlog.h"

namespace {

// A peer that does not take its last lines within this time is cut off.
const int closeGraceMs = 5000;

} // namespace

Peer::Peer(QTcpSocket *socket, qint64 challenge, const Limits &limits, QObject *parent)
    : QObject(parent), socket(socket), authTimer(new QTimer(this)), challengeNumber(challenge),
      limits(limits), reader(limits.maxLineBytes)
{
    socket->setParent(this);
    socket->setReadBufferSize(4 * limits.maxLineBytes);
    address =
        socket->peerAddress().toString() + QLatin1Char(':') + QString::number(socket->peerPort());
    authTimer->setSingleShot(true);
    connect(authTimer, &QTimer::timeout, this,
            [this] { drop(tr("no answer within %1 ms").arg(this->limits.authTimeoutMs)); });
    connect(socket, &QTcpSocket::readyRead, this, &Peer::receive);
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
    if (socket->bytesToWrite() > maxUnsentBytes)
        drop(tr("more than %1 bytes left unread").arg(maxUnsentBytes));
}

void Peer::drop(const QString &why)
{
    if (state == Closing || state == Gone)
        return;
    serverLog(tr("dropping %1: %2").arg(label(), why));
    state = Closing;
    authTimer->stop();
    // Never from inside a caller's loop over the peers.
    QMetaObject::invokeMethod(
        this, [this] { socket->abort(); }, Qt::QueuedConnection);
}

void Peer::closeGently()
{
    state = Closing;
    QMetaObject::invokeMethod(
        this, [this] { socket->disconnectFromHost(); }, Qt::QueuedConnection);
    QTimer::singleShot(closeGraceMs, this, [this] { socket->abort(); });
}

void Peer::receive()
{
    while (socket->bytesAvailable() > 0) {
        if (state == Closing || state == Gone) {
            socket->readAll();
            return;
        }
        const QByteArrayList lines = reader.feed(socket->read(limits.maxLineBytes));
        if (state == Challenged && !lines.isEmpty() && lines.first().size() > maxAnswerBytes) {
            drop(tr("answer longer than %1 bytes").arg(maxAnswerBytes));
            return;
        }
        if (const int dropped = reader.takeDroppedCount()) {
            if (state == Challenged) {
                drop(tr("answer longer than %1 bytes").arg(maxAnswerBytes));
                return;
            }
            serverLog(tr("dropped %1 line(s) of more than %2 bytes from %3")
                          .arg(dropped)
                          .arg(limits.maxLineBytes)
                          .arg(label()));
        }
        for (const QByteArray &line : lines) {
            if (state == Challenged) {
                // The answer is "NODE KEY"; the key itself may hold blanks.
                const QString answer = QString::fromLatin1(line).simplified();
                const qsizetype blank = answer.indexOf(QLatin1Char(' '));
                emit answered(this, answer.left(blank),
                              blank < 0 ? QString() : answer.mid(blank + 1));
            } else if (state == Authenticated) {
                emit lineReceived(this, line.endsWith('\r') ? line.chopped(1) : line);
            }
        }
        if (state == Challenged && reader.pendingBytes() > maxAnswerBytes) {
            drop(tr("more than %1 bytes without a line before authenticating").arg(maxAnswerBytes));
            return;
        }
    }
}

void Peer::onDisconnected()
{
    if (state == Gone)
        return;
    state = Gone;
    authTimer->stop();
    emit gone(this);
}
