#include "link/kavix.h"

#include <cmath>

#include <QDebug>
#include <QFile>
#include <QStringBuilder>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include "app/logmessage.h"
#include "link/commandtable.h"
#include "link/tracebuffer.h"

namespace {

const qint64 maxLineBytes = 4000;
// Room for many lines; a server that sends without pause then waits in TCP
// rather than in the panel's memory.
const qint64 readBufferBytes = 64 * 1024;
// A server that sends but does not read would make the answers pile up here:
// past this many unsent bytes no line is taken until some have left.
const qint64 maxUnsentBytes = 1024 * 1024;

} // namespace

quint16 kavixPortNumber(const QString &port)
{
    bool ok = false;
    const int number =
        port.startsWith(QLatin1String("0x")) ? port.mid(2).toInt(&ok, 16) : port.toInt(&ok, 10);
    return static_cast<quint16>(ok ? number : 0);
}

Kavix::Kavix(QString host, QString port, QString keyFileName, QString nodeName)
    : host(host), port(port), keyFileName(keyFileName), nodeName(nodeName),
      retryTimer(new QTimer(this)), handshakeTimer(new QTimer(this))
{
    handshakeTimer->setSingleShot(true);
    connect(handshakeTimer, &QTimer::timeout, this, &Kavix::handshakeTimedOut);
    retryTimer->setSingleShot(true);
    connect(retryTimer, &QTimer::timeout, this, [this] {
        qDebug().noquote() << "link: trying" << serverText() << "again";
        connectToServer();
    });
    QFile file(keyFileName + QStringLiteral(".key"));
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << tr("Cannot open [%1.key]").arg(keyFileName);
        return;
    }
    while (!file.atEnd()) {
        const QString key = QString::fromUtf8(file.readLine()).simplified();
        if (!key.isEmpty())
            keys << key;
    }
}

bool Kavix::connectToServer()
{
    if (socket)
        return false;
    wanted = true;
    started = true;
    socket = new QTcpSocket;
    linkState = WaitChallenge;
    heldBack = false;
    skippingLongLine = false;
    socket->setReadBufferSize(readBufferBytes);
    connect(socket, &QTcpSocket::readyRead, this, &Kavix::receive, Qt::UniqueConnection);
    // Before connectionEnded(), which lets go of the socket.
    QTcpSocket *failing = socket;
    connect(socket, &QAbstractSocket::errorOccurred, this,
            [this, failing] { emit linkError(failing->errorString()); });
    connect(socket, &QTcpSocket::disconnected, this, &Kavix::connectionEnded,
            Qt::UniqueConnection);
    // A refused or unreachable server ends the attempt without disconnected().
    connect(socket, &QTcpSocket::errorOccurred, this, &Kavix::connectionEnded,
            Qt::UniqueConnection);
    connect(socket, &QTcpSocket::bytesWritten, this, &Kavix::resumeReceiving, Qt::UniqueConnection);
    // Answers leave at once instead of waiting for the peer's acknowledgement.
    QTcpSocket *connecting = socket;
    connect(socket, &QTcpSocket::connected, this,
            [connecting] { connecting->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    handshakeTimer->start(handshakeLimitMs);
    socket->connectToHost(host, kavixPortNumber(port), QIODevice::ReadWrite,
                          QAbstractSocket::AnyIPProtocol);
    return true;
}

void Kavix::setReconnectLimit(double seconds)
{
    // Beyond a day or below a tenth of a second is no use, and never a busy loop.
    const double limited = std::isfinite(seconds) ? qBound(0.0, seconds, 86400.0) : 30.0;
    retryLimitMs = limited > 0 ? qMax(100, static_cast<int>(limited * 1000)) : 0;
    retryDelayMs = qMin(1000, retryLimitMs);
}

bool Kavix::isLinked() const
{
    return socket && linkState == LinkReady;
}

int Kavix::retryInterval() const
{
    return retryTimer->isActive() ? retryTimer->interval() : 0;
}

bool Kavix::allowAction(const QString &action)
{
    if (!isDown())
        return true;
    logMessage(QStringLiteral("Not sent (no link): ") + action);
    emit actionNotSent(action);
    return false;
}

QString Kavix::serverText() const
{
    return host + QLatin1Char(':') + port;
}

void Kavix::connectionEnded()
{
    auto *ended = qobject_cast<QTcpSocket *>(sender());
    // An error that leaves the connection open is followed by disconnected().
    if (!ended || ended != socket || ended->state() != QAbstractSocket::UnconnectedState)
        return;
    endConnection();
}

void Kavix::endConnection()
{
    const bool wasLinked = linkState == LinkReady;
    // Only a link that held starts the back-off afresh: a server that takes
    // the answer and then drops the connection (a refused key) is not tried
    // every second.
    if (wasLinked && linkedFor.elapsed() >= retryLimitMs)
        retryDelayMs = qMin(1000, retryLimitMs);
    handshakeTimer->stop();
    socket->disconnect(this);
    socket->deleteLater();
    socket = nullptr;
    linkState = WaitChallenge;
    if (wasLinked) {
        lost = true;
        logMessage(QStringLiteral("Link lost: ") + serverText());
        emit linkLost();
    }
    emit disconnected();
    scheduleRetry();
}

// A server that takes the connection and never gives its verdict would hold
// the panel at "connecting" for good.
void Kavix::handshakeTimedOut()
{
    if (!socket || linkState == LinkReady)
        return;
    qDebug().noquote() << "link: no verdict from" << serverText() << "in" << handshakeLimitMs
                       << "ms";
    socket->disconnect(this);
    socket->abort();
    endConnection();
}

void Kavix::setHandshakeLimit(int ms)
{
    handshakeLimitMs = qMax(1, ms);
}

void Kavix::scheduleRetry()
{
    if (!wanted || retryLimitMs <= 0 || socket)
        return;
    qDebug().noquote() << "link: next attempt at" << serverText() << "in" << retryDelayMs << "ms";
    retryTimer->start(retryDelayMs);
    retryDelayMs = qMin(retryDelayMs * 2, retryLimitMs);
}

// Ending the link on purpose is no loss: nothing is logged or marked stale.
void Kavix::disConnect()
{
    handshakeTimer->stop();
    wanted = false;
    // Without a link wanted, nothing is down: a panel driven without a server.
    started = false;
    retryTimer->stop();
    if (!socket)
        return;
    QTcpSocket *closing = socket;
    closing->disconnect(this);
    closing->disconnectFromHost();
    // Released once the event loop is done with it; nothing else holds it.
    closing->deleteLater();
    socket = nullptr;
    linkState = WaitChallenge;
    emit disconnected();
}

QString Kavix::keyFor(int challenge) const
{
    qDebug() << "keys" << keys.size() << challenge;
    if (keys.isEmpty())
        return QString();
    const qsizetype count = keys.size();
    const qsizetype at = ((static_cast<qsizetype>(challenge) % count) + count) % count;
    return keys.at(at);
}

bool Kavix::bufferFull() const
{
    return socket->bytesAvailable() >= readBufferBytes;
}

bool Kavix::lineWaiting() const
{
    // A line's worth without a line feed is known to be too long at once, so
    // the buffer never fills up with it.
    return socket->canReadLine() || socket->bytesAvailable() >= maxLineBytes;
}

QByteArray Kavix::readLine()
{
    // QIODevice keeps one byte of the limit for a terminator.
    return socket->readLine(maxLineBytes + 1).simplified();
}

// One buffer for every line: readLine(qint64) allocates the whole limit each time.
QByteArrayView Kavix::readRawLine()
{
    lineBuffer.resize(maxLineBytes + 1);
    qint64 length = socket->readLine(lineBuffer.data(), lineBuffer.size());
    if (length > 0 && lineBuffer.at(length - 1) == '\n')
        --length;
    else if (length > 0)
        skippingLongLine = true;
    return QByteArrayView(lineBuffer.constData(), length > 0 ? length : 0);
}

void Kavix::answerChallenge()
{
    const int challenge = readLine().toInt(nullptr, 10);
    socket->write(tr("%1 %2\n").arg(nodeName, keyFor(challenge)).toLatin1());
    linkState = WaitVerdict;
}

void Kavix::acceptVerdict()
{
    while (socket->canReadLine())
        readLine();
    linkState = LinkReady;
    handshakeTimer->stop();
    linkedFor.start();
    qDebug().noquote() << "ready: linked to" << serverText() << "as" << nodeName;
    if (lost) {
        lost = false;
        logMessage(QStringLiteral("Link restored: ") + serverText());
        emit linkRestored();
    }
    emit ready();
}

void Kavix::receive()
{
    if (!socket)
        return;
    // Taking the challenge line leaves room in the buffer, so Qt reads on and
    // the next readyRead() comes.
    if (linkState == WaitChallenge) {
        answerChallenge();
        return;
    }
    // The verdict step may take no line at all: a full buffer then stands for
    // the next arrival of data, as Qt reads nothing more into it.
    if (linkState == WaitVerdict) {
        acceptVerdict();
        if (!socket || !bufferFull())
            return;
    }
    // Every round announces its end, a nested one too (a handler that runs an
    // event loop), so that nothing waits on a round that has not returned.
    // Its debug traces (one per event sent) are written together at its end.
    int handled = 0;
    {
        const TraceBuffer traces;
        handled = dispatchWaitingLines();
    }
    if (handled > 0)
        emit linesHandled();
}

// Reads on to the line feed of a line found too long; false while it has not come.
bool Kavix::skipRestOfLongLine()
{
    char chunk[4096];
    while (socket->bytesAvailable() > 0) {
        const qint64 length = socket->readLine(chunk, sizeof chunk);
        if (length <= 0)
            return false;
        if (chunk[length - 1] == '\n') {
            skippingLongLine = false;
            return true;
        }
    }
    return false;
}

int Kavix::dispatchWaitingLines()
{
    int handled = 0;
    SMsg msg;
    // A handler may drop the socket (disConnect) while we are still reading.
    while (socket && (skippingLongLine || lineWaiting())) {
        if (skippingLongLine) {
            if (!skipRestOfLongLine())
                break;
            continue;
        }
        if (socket->bytesToWrite() > maxUnsentBytes) {
            heldBack = true;
            break;
        }
        const QByteArrayView line = readRawLine();
        // A piece of a longer line could carry anything, a forged sender too:
        // the whole line goes.
        if (skippingLongLine) {
            qDebug().noquote() << "dropped a line longer than" << maxLineBytes << "bytes";
            continue;
        }
        msg.parse(QString::fromUtf8(line));
        dispatch(msg);
        ++handled;
    }
    return handled;
}

void Kavix::resumeReceiving()
{
    if (!heldBack || !socket || socket->bytesToWrite() > maxUnsentBytes)
        return;
    heldBack = false;
    receive();
    // Qt stops reading from the network once it has found its buffer full, as
    // it may have while lines were held back; setting the size starts it again.
    if (socket && !heldBack) {
        socket->setReadBufferSize(0);
        socket->setReadBufferSize(readBufferBytes);
    }
}

void Kavix::dispatch(const SMsg &msg)
{
    switch (msg.kind) {
    case SMsg::Command:
        switch (msg.cmdId) {
        case SetNewGasCmd:
        case SetGasCmd:
            if (!refusesCommand(msg))
                emit AskSetNewGas(msg);
            return;
        case SetPurgeCmd:
            if (!refusesCommand(msg))
                emit AskSetPurge(msg);
            return;
        case GetMinFlowCmd:
            emit AskGetMinFlow(msg);
            return;
        case GetNowGasCmd:
        case GetGasCmd:
            emit AskGetNowGas(msg);
            return;
        case StatCmd:
            emit askStat(msg);
            return;
        case IsBusyCmd:
            emit AskIsBusy(msg);
            return;
        default:
            qDebug().noquote() << "Err unknown cmd " + msg.cmd;
            return;
        }
    case SMsg::Reply:
        if (msg.cmdId == IsOnReply)
            emit AnsIsOn(msg);
        else if (msg.cmdId == GetValueReply)
            emit AnsGetValue(msg);
        else if (msg.cmdId == GetSettingValueReply)
            emit AnsGetSettingValue(msg);
        return;
    case SMsg::Event:
        if (msg.cmdId == ChangedIsOnEvent)
            emit EvChangedIsOn(msg);
        else if (msg.cmdId == ChangedValueEvent)
            emit EvChangedValue(msg);
        else if (msg.cmdId == ChangedSettingValueEvent)
            emit EvChangedSettingValue(msg);
        return;
    default:
        return;
    }
}

bool Kavix::refusesCommand(const SMsg &msg)
{
    if (clients.mayCommand(msg.from))
        return false;
    reply(msg, QStringLiteral("Er:node [%1] may not command this plant").arg(msg.from));
    logMessage(QStringLiteral("Refused %1 from [%2]: not in KAVIX_CLIENTS").arg(msg.cmd, msg.from));
    return true;
}

void Kavix::write(QStringView line)
{
    // Before the verdict the server would take a line for the answer to its
    // challenge; after the end, nobody reads it.
    if (!isLinked())
        return;
    QByteArray bytes = line.toLatin1();
    bytes += '\n';
    socket->write(bytes);
}

bool Kavix::send(QString sub, QString to, QString cmd, QString params)
{
    QString line =
        nodeName % QLatin1Char('.') % sub % QLatin1Char('>') % to % QLatin1Char(' ') % cmd;
    if (!params.isEmpty())
        line += QLatin1Char(' ') % params;
    write(line);
    return true;
}

void Kavix::sendEvent(QString sub, QString body)
{
    QString line = nodeName;
    if (!sub.isEmpty())
        line += QLatin1Char('.') % sub;
    line += QLatin1String(">System _Ev") % body;
    qDebug().noquote() << QStringLiteral("sending event ") + line;
    write(line);
}

void Kavix::reply(const SMsg &msg, QString text)
{
    write(QString(msg.to % QLatin1Char('>') % msg.from % QLatin1Char(' ') % text));
}
