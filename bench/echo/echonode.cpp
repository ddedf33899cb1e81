/*
 * Joins the server as a node and answers each command line at once. Bytes read gather in pending
 * until a line feed; handle takes the first line as the challenge, the second as the verdict and
 * the rest as traffic. Events can also go to a log one by one, or into records that leave in one
 * write after each read. Subscriptions must be set before the second line comes, since they go out
 * just once.
 */
#include "echo/echonode.h"

#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <QTcpSocket>

#include "link/keyfile.h"

EchoNode::EchoNode(QString name, QStringList keys, QString log, QObject *parent)
    : QObject(parent), nodeName(std::move(name)), logPath(log.toLocal8Bit()), keys(std::move(keys)),
      socket(new QTcpSocket(this))
{
    connect(socket, &QTcpSocket::readyRead, this, &EchoNode::receive);
    connect(socket, &QTcpSocket::disconnected, this, [this] { emit finished(0); });
    // A failed connect leaves the socket unconnected and ends with 1. An error on a socket still
    // connected is left to the disconnected signal, which ends with 0.
    connect(socket, &QTcpSocket::errorOccurred, this, [this] {
        if (socket->state() == QAbstractSocket::UnconnectedState)
            emit finished(1);
    });
}

void EchoNode::connectTo(quint16 port)
{
    socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

// What follows the last line feed waits for the next read: of "A>B X\nA>", five bytes go to handle
// and "A>" stays.
void EchoNode::receive()
{
    pending += socket->readAll();
    qsizetype start = 0;
    for (;;) {
        const qsizetype lf = pending.indexOf('\n', start);
        if (lf < 0)
            break;
        // Points into pending without a copy, so pending must not change before the loop ends.
        handle(pending.constData() + start, lf - start);
        start = lf + 1;
    }
    pending.remove(0, start);
    writeRecords();
}

void EchoNode::handle(const char *line, qsizetype size)
{
    if (state == 0) {
        const qint64 challenge = QByteArray(line, size).trimmed().toLongLong();
        socket->write(
            (nodeName + QLatin1Char(' ') + keyForChallenge(keys, challenge) + QLatin1Char('\n'))
                .toLatin1());
        state = 1;
        return;
    }
    // Whatever this line says, the node counts as linked from here on.
    if (state == 1) {
        state = 2;
        for (const QByteArray &s : std::as_const(subscriptions))
            socket->write(subscriptionLine(nodeName, s));
        return;
    }
    const char *end = line + size;
    const char *gt = static_cast<const char *>(std::memchr(line, '>', size));
    const char *blank = gt ? static_cast<const char *>(std::memchr(gt, ' ', end - gt)) : nullptr;
    if (blank && blank + 1 < end && blank[1] == '_' && !logPath.isEmpty())
        appendToLog(line, size);
    if (blank && blank + 1 < end && blank[1] == '_' && !recordPath.isEmpty())
        record(line, size);
    const QByteArray reply = answerTo(line, size);
    if (!reply.isEmpty())
        socket->write(reply);
}

QByteArray EchoNode::subscriptionLine(const QString &name, const QByteArray &subscription)
{
    // For a node named bench, "c7 mfcs.c7" becomes "bench.c7>System flgon mfcs.c7".
    const qsizetype blank = subscription.indexOf(' ');
    return name.toUtf8() + '.' + subscription.left(blank) + ">System flgon " +
           subscription.mid(blank + 1) + '\n';
}

// "@COMMAND ok" back to the sender of a command line; nothing for the rest.
QByteArray EchoNode::answerTo(const char *line, qsizetype size)
{
    const char *end = line + size;
    const char *gt = static_cast<const char *>(std::memchr(line, '>', size));
    const char *blank = gt ? static_cast<const char *>(std::memchr(gt, ' ', end - gt)) : nullptr;
    // Answering an answer would let two such nodes send each other lines without end.
    if (!blank || blank + 1 >= end || blank[1] == '@' || blank[1] == '_')
        return {};
    const char *cmdEnd = static_cast<const char *>(std::memchr(blank + 1, ' ', end - blank - 1));
    if (!cmdEnd)
        cmdEnd = end;
    QByteArray reply;
    // Receiver, sender and command take at most size - 2 bytes and seven are added, so the reply
    // never outgrows this.
    reply.reserve(size + 8);
    reply.append(gt + 1, blank - gt - 1).append('>').append(line, gt - line).append(" @");
    reply.append(blank + 1, cmdEnd - blank - 1).append(" ok\n");
    return reply;
}

void EchoNode::appendToLog(const char *line, qsizetype size)
{
    const int fd = ::open(logPath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    QByteArray record(line, size);
    record += '\n';
    if (::write(fd, record.constData(), size_t(record.size())) < 0)
        record.clear();
    ::close(fd);
}

void EchoNode::recordTo(const QString &path, qsizetype width)
{
    recordPath = path.toLocal8Bit();
    // Columns of eight bytes, a stamp of 24 and the line feed.
    recordLine = QByteArray(qMax<qsizetype>(width, 33), '0');
    recordLine.back() = '\n';
}

// The sender's column is found by its name, its value copied in, and the
// stamp written, as a data-log line needs.
void EchoNode::record(const char *line, qsizetype size)
{
    const char *gt = static_cast<const char *>(std::memchr(line, '>', size));
    const char *value = line + size;
    while (value > line && value[-1] != ' ')
        --value;
    --value;
    if (!gt || value < line)
        return;
    // The least width of 33 gives one column, so the modulo never divides by zero. Width 64 gives
    // four, and the fifth sender shares the first one's.
    const qsizetype columnCount = (recordLine.size() - 25) / 8;
    const QByteArray sender(line, gt - line);
    auto it = columns.find(sender);
    if (it == columns.end())
        it = columns.insert(sender, columns.size() % columnCount);
    // Seven bytes at most leave room for a tab: 12.5 takes four bytes and gets four tabs.
    const qsizetype length = qMin<qsizetype>(line + size - value - 1, 7);
    char *column = recordLine.data() + it.value() * 8;
    std::memcpy(column, value + 1, size_t(length));
    std::memset(column + length, '\t', size_t(8 - length));
    // Two characters and 22 digits fill the stamp, and the closing null lands on the line feed,
    // which is then put back. The number is the count of bytes gathered since the last write.
    std::snprintf(recordLine.data() + recordLine.size() - 25, 25, "# %022lld",
                  static_cast<long long>(records.size()));
    recordLine.back() = '\n';
    records += recordLine;
}

void EchoNode::writeRecords()
{
    if (records.isEmpty())
        return;
    const int fd = ::open(recordPath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
        if (::write(fd, records.constData(), size_t(records.size())) < 0)
            records.clear();
        ::close(fd);
    }
    // Cleared after a failure too, so that records cannot pile up.
    records.clear();
}
