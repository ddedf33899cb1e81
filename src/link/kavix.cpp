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
    : serverHost(host), serverPort(port), keyFileBase(keyFileName), ownNode(nodeName),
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
            keyList << key;
    }
}

bool Kavix::connectToServer()
{
    if (tcp)
        return false;
    wanted = true;
    started = true;
    tcp = new QTcpSocket;
    state = WaitChallenge;
    heldBack = false;
    skippingLongLine = false;
    tcp->setReadBufferSize(readBufferBytes);
    connect(tcp, &QTcpSocket::readyRead, this, &Kavix::receive, Qt::UniqueConnection);
    // Before connectionEnded(), which lets go of the socket.
    QTcpSocket *failing = tcp;
    connect(tcp, &QAbstractSocket::errorOccurred, this,
            [this, failing] { emit linkError(failing->errorString()); });
    connect(tcp, &QTcpSocket::disconnected, this, &Kavix::connectionEnded, Qt::UniqueConnection);
    // A refused or unreachable server ends the attempt without disconnected().
    connect(tcp, &QTcpSocket::errorOccurred, this, &Kavix::connectionEnded, Qt::UniqueConnection);
    connect(tcp, &QTcpSocket::bytesWritten, this, &Kavix::resumeReceiving, Qt::UniqueConnection);
    // Answers leave at once instead of waiting for the peer's acknowledgement.
    QTcpSocket *connecting = tcp;
    connect(tcp, &QTcpSocket::connected, this,
            [connecting] { connecting->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    handshakeTimer->start(handshakeLimitMs);
    tcp->connectToHost(serverHost, kavixPortNumber(serverPort), QIODevice::ReadWrite,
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
    return tcp && state == LinkReady;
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
    return serverHost + QLatin1Char(':') + serverPort;
}

void Kavix::connectionEnded()
{
    auto *ended = qobject_cast<QTcpSocket *>(sender());
    // An error that leaves the connection open is followed by disconnected().
    if (!ended || ended != tcp || ended->state() != QAbstractSocket::UnconnectedState)
        return;
    endConnection();
}

void Kavix::endConnection()
{
    const bool wasLinked = state == LinkReady;
    // Only a link that held starts the back-off afresh: a server that takes
    // the answer and then drops the connection (a refused key) is not tried
    // every second.
    if (wasLinked && linkedFor.elapsed() >= retryLimitMs)
        retryDelayMs = qMin(1000, retryLimitMs);
    handshakeTimer->stop();
    tcp->disconnect(this);
    tcp->deleteLater();
    tcp = nullptr;
    state = WaitChallenge;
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
    if (!tcp || state == LinkReady)
        return;
    qDebug().noquote() << "link: no verdict from" << serverText() << "in" << handshakeLimitMs
                       << "ms";
    tcp->disconnect(this);
    tcp->abort();
    endConnection();
}

void Kavix::setHandshakeLimit(int ms)
{
    handshakeLimitMs = qMax(1, ms);
}

void Kavix::scheduleRetry()
{
    if (!wanted || retryLimitMs <= 0 || tcp)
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
    if (!tcp)
        return;
    QTcpSocket *closing = tcp;
    closing->disconnect(this);
    closing->disconnectFromHost();
    // Released once the event loop is done with it; nothing else holds it.
    closing->deleteLater();
    tcp = nullptr;
    state = WaitChallenge;
    emit disconnected();
}

QString Kavix::keyFor(int challenge) const
{
    qDebug() << "keys" << keyList.size() << challenge;
    if (keyList.isEmpty())
        return QString();
    const qsizetype count = keyList.size();
    const qsizetype at = ((static_cast<qsizetype>(challenge) % count) + count) % count;
    return keyList.at(at);
}

bool Kavix::bufferFull() const
{
    return tcp->bytesAvailable() >= readBufferBytes;
}

bool Kavix::lineWaiting() const
{
    // A line's worth without a line feed is known to be too long at once, so
    // the buffer never fills up with it.
    return tcp->canReadLine() || tcp->bytesAvailable() >= maxLineBytes;
}

QByteArray Kavix::readLine()
{
    // QIODevice keeps one byte of the limit for a terminator.
    return tcp->readLine(maxLineBytes + 1).simplified();
}

// One buffer for every line: readLine(qint64) allocates the whole limit each time.
QByteArrayView Kavix::readRawLine()
{
    lineBuffer.resize(maxLineBytes + 1);
    qint64 length = tcp->readLine(lineBuffer.data(), lineBuffer.size());
    if (length > 0 && lineBuffer.at(length - 1) == '\n')
        --length;
    else if (length > 0)
        skippingLongLine = true;
    return QByteArrayView(lineBuffer.constData(), length > 0 ? length : 0);
}

void Kavix::answerChallenge()
{
    const int challenge = readLine().toInt(nullptr, 10);
    tcp->write(tr("%1 %2\n").arg(ownNode, keyFor(challenge)).toLatin1());
    state = WaitVerdict;
}

void Kavix::acceptVerdict()
{
    while (tcp->canReadLine())
        readLine();
    state = LinkReady;
    handshakeTimer->stop();
    linkedFor.start();
    qDebug().noquote() << "ready: linked to" << serverText() << "as" << ownNode;
    if (lost) {
        lost = false;
        logMessage(QStringLiteral("Link restored: ") + serverText());
        emit linkRestored();
    }
    emit ready();
}

void Kavix::receive()
{
    if (!tcp)
        return;
    // Taking the challenge line leaves room in the buffer, so Qt reads on and
    // the next readyRead() comes.
    if (state == WaitChallenge) {
        answerChallenge();
        return;
    }
    // The verdict step may take no line at all: a full buffer then stands for
    // the next arrival of data, as Qt reads nothing more into it.
    if (state == WaitVerdict) {
        acceptVerdict();
        if (!tcp || !bufferFull())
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
    while (tcp->bytesAvailable() > 0) {
        const qint64 length = tcp->readLine(chunk, sizeof chunk);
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
    while (tcp && (skippingLongLine || lineWaiting())) {
        if (skippingLongLine) {
            if (!skipRestOfLongLine())
                break;
            continue;
        }
        if (tcp->bytesToWrite() > maxUnsentBytes) {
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
    if (!heldBack || !tcp || tcp->bytesToWrite() > maxUnsentBytes)
        return;
    heldBack = false;
    receive();
    // Qt stops reading from the network once it has found its buffer full, as
    // it may have while lines were held back; setting the size starts it again.
    if (tcp && !heldBack) {
        tcp->setReadBufferSize(0);
        tcp->setReadBufferSize(readBufferBytes);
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
    if (commanders.mayCommand(msg.from))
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
    tcp->write(bytes);
}

bool Kavix::send(QString sub, QString to, QString cmd, QString params)
{
    QString line =
        ownNode % QLatin1Char('.') % sub % QLatin1Char('>') % to % QLatin1Char(' ') % cmd;
    if (!params.isEmpty())
        line += QLatin1Char(' ') % params;
    write(line);
    return true;
}

void Kavix::sendEvent(QString sub, QString body)
{
    QString line = ownNode;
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
