/*
 * Speaks the server's line protocol over a blocking socket. Connecting reads a challenge, answers
 * with the node's name and the matching key, and expects a line that starts with "Ok". Incoming
 * bytes gather in one buffer, from which the read methods cut whole lines, fetching more from the
 * socket when no line is complete.
 */
#include "common/blockingnode.h"

#include <QTcpSocket>

#include "link/keyfile.h"

BlockingNode::BlockingNode(QString name, QStringList keys)
    : nodeName(std::move(name)), keys(std::move(keys)), socket(new QTcpSocket)
{
}

BlockingNode::~BlockingNode()
{
    socket->abort();
    delete socket;
}

bool BlockingNode::connectTo(quint16 port, int timeoutMs)
{
    // The challenge and the reply share what the connect has left of this one limit.
    const QDeadlineTimer deadline(timeoutMs);
    socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket->waitForConnected(timeoutMs))
        return false;
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const QByteArray challenge = readLine(deadline);
    if (challenge.isEmpty())
        return false;
    const QString key = keyForChallenge(keys, challenge.trimmed().toLongLong());
    write((nodeName + QLatin1Char(' ') + key + QLatin1Char('\n')).toLatin1());
    return readLine(deadline).startsWith("Ok");
}

void BlockingNode::write(const QByteArray &bytes)
{
    socket->write(bytes);
    socket->flush();
}

bool BlockingNode::flush(const QDeadlineTimer &deadline)
{
    while (socket->bytesToWrite() > 0) {
        if (deadline.hasExpired() ||
            !socket->waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    return true;
}

bool BlockingNode::fill(const QDeadlineTimer &deadline)
{
    if (socket->bytesAvailable() == 0) {
        // Keeps pushing queued bytes out while it waits for an answer.
        if (socket->bytesToWrite() > 0)
            socket->waitForBytesWritten(0);
        // Nothing is left once the deadline has passed; a negative value means no limit, which the
        // socket expects as -1.
        const qint64 left = deadline.remainingTime();
        if (left == 0 || !socket->waitForReadyRead(left < 0 ? -1 : static_cast<int>(left)))
            return false;
    }
    buffer += socket->readAll();
    return true;
}

QByteArray BlockingNode::readLine(const QDeadlineTimer &deadline)
{
    for (;;) {
        // Bytes before `scanned` are known to hold no line feed, so a long line that arrives in
        // pieces is not searched again from its start.
        const qsizetype lf = buffer.indexOf('\n', scanned);
        if (lf >= 0) {
            QByteArray line = buffer.left(lf);
            buffer.remove(0, lf + 1);
            scanned = 0;
            if (line.endsWith('\r'))
                line.chop(1);
            return line;
        }
        scanned = buffer.size();
        if (!fill(deadline))
            return QByteArray();
    }
}

QByteArray BlockingNode::readLineStarting(const QByteArray &prefix, const QDeadlineTimer &deadline)
{
    for (;;) {
        const QByteArray line = readLine(deadline);
        // A blank line does not end the search before the deadline, although readLine returns the
        // same empty value for it as for a time-out.
        if (line.isEmpty() && deadline.hasExpired())
            return line;
        if (line.startsWith(prefix))
            return line;
    }
}

bool BlockingNode::isOpen() const
{
    // A closed connection still counts as open while the socket holds unread bytes.
    return socket->state() == QAbstractSocket::ConnectedState || socket->bytesAvailable() > 0;
}

// Call it between exchanges: if half a line has arrived, that half is dropped and its rest is
// later read as a line.
void BlockingNode::drain()
{
    buffer += socket->readAll();
    while (socket->waitForReadyRead(0))
        buffer += socket->readAll();
    buffer.clear();
    scanned = 0;
}
