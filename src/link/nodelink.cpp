/*
 * Drives one connection attempt at a time through linkState: connectToServer() opens a socket and
 * starts the timer, the first line received is taken as the challenge, the second as the verdict,
 * and later ones go out through lineReceived(). sendLine() refuses until the verdict has admitted
 * the node. A failure, a refusal or a close() before the verdict sets linkState to Closed before
 * aborting the socket, so a disconnected signal raised by abort() finds the link closed and
 * reports nothing a second time.
 */
#include "link/nodelink.h"

#include <QTcpSocket>
#include <QTimer>

NodeLink::NodeLink(QString name, QStringList keys, QObject *parent)
    : QObject(parent), handshake(std::move(name), std::move(keys))
{
}

void NodeLink::connectToServer(const QString &host, quint16 port, int timeoutMs)
{
    if (socket) {
        // A closed link may try again, on a socket of its own.
        if (linkState != Closed)
            return;
        // Detached first, so a late signal of the old socket cannot act on the new attempt.
        socket->disconnect(this);
        socket->deleteLater();
        socket = nullptr;
        reader = LineReader(LineLimits::relayLine);
    }
    socket = new QTcpSocket(this);
    // Qt stops reading from the kernel once this much waits for us.
    socket->setReadBufferSize(4 * LineLimits::relayLine);
    if (!authTimer) {
        authTimer = new QTimer(this);
        authTimer->setSingleShot(true);
        connect(authTimer, &QTimer::timeout, this,
                [this] { fail(QStringLiteral("no verdict from the server in time")); });
    }
    connect(socket, &QTcpSocket::readyRead, this, &NodeLink::receive);
    connect(socket, &QTcpSocket::disconnected, this, &NodeLink::onDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, [this] {
        // An error after the verdict is left to onDisconnected(), which reports closed() instead
        // of failed().
        if (linkState == WaitChallenge || linkState == WaitVerdict)
            fail(socket->errorString());
    });
    linkState = WaitChallenge;
    handshake.restart();
    authTimer->start(timeoutMs);
    socket->connectToHost(host, port);
}

bool NodeLink::sendLine(const QString &line)
{
    if (linkState != Authenticated)
        return false;
    socket->write(line.toUtf8() + '\n');
    return true;
}

QString NodeLink::withSender(const QString &line) const
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const qsizetype gt = line.indexOf(QLatin1Char('>'));
    // In "A>B cmd" the '>' at 1 comes before the blank at 3 and the line stays as it is; in "B
    // set>5" the blank comes first, so the name is added.
    if (gt >= 0 && (blank < 0 || gt < blank))
        return line;
    return name() + QLatin1Char('>') + line;
}

void NodeLink::close()
{
    if (!socket || linkState == Closed)
        return;
    if (linkState == Authenticated) {
        // closed() follows once the written lines have left.
        socket->disconnectFromHost();
        return;
    }
    authTimer->stop();
    linkState = Closed;
    socket->abort();
    emit closed();
}

void NodeLink::receive()
{
    // A handler may close the link while lines are still buffered.
    while (socket && socket->bytesAvailable() > 0 && linkState != Closed) {
        // readyRead() is not emitted again for bytes already buffered, so the loop reads on until
        // none are left.
        const QByteArrayList lines = reader.feed(socket->read(LineLimits::relayLine));
        for (const QByteArray &line : lines) {
            if (linkState == Closed)
                return;
            handleLine(line.endsWith('\r') ? line.chopped(1) : line);
        }
    }
}

void NodeLink::handleLine(const QByteArray &line)
{
    switch (linkState) {
    case WaitChallenge: {
        const int challenge = Handshake::challengeOf(line);
        // Written directly, since sendLine() refuses before the verdict.
        socket->write(handshake.answer(handshake.keyFor(challenge)));
        linkState = WaitVerdict;
        return;
    }
    case WaitVerdict: {
        const QString verdict = QString::fromUtf8(line.simplified());
        authTimer->stop();
        handshake.verdictTaken();
        if (Handshake::admits(line)) {
            linkState = Authenticated;
            emit authenticated(verdict);
        } else {
            linkState = Closed;
            socket->abort();
            emit refused(verdict);
        }
        return;
    }
    case Authenticated:
        emit lineReceived(QString::fromUtf8(line));
        return;
    default:
        return;
    }
}

void NodeLink::fail(const QString &reason)
{
    if (linkState == Closed)
        return;
    linkState = Closed;
    authTimer->stop();
    socket->abort();
    emit failed(reason);
}

void NodeLink::onDisconnected()
{
    if (linkState == WaitChallenge || linkState == WaitVerdict) {
        fail(QStringLiteral("the server closed the connection before its verdict"));
        return;
    }
    if (linkState == Closed)
        return;
    linkState = Closed;
    emit closed();
}
