#include "link/kavix.h"

#include <algorithm>
#include <cmath>

#include <QDebug>
#include <QFile>
#include <QStringBuilder>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include "link/keyfile.h"
#include "link/kavixwords.h"
#include "link/linelimits.h"
#include "link/linktrace.h"
#include "link/messageroute.h"

namespace {

// "System>SENDER Er:node RECEIVER is not connected", the server's answer to
// a line it could not deliver.
bool isNotConnectedAnswer(const SMsg &msg)
{
    return msg.from == KavixWords::System && msg.cmd == QLatin1String("Er:node") &&
           msg.paramList.size() == 4 &&
           msg.paramList.mid(1).join(QLatin1Char(' ')) == QLatin1String("is not connected");
}

// Room for many lines; a server that sends without pause then waits in TCP
// rather than in the panel's memory.
const qint64 readBufferBytes = 64 * 1024;
// Answers go to the socket while it holds less than this unsent; device lines
// always go at once, so they never wait behind more than this of answers.
const qint64 answerRoomBytes = 64 * 1024;
// A requester that does not read loses the answers it has waiting past this;
// all requesters together past the second figure.
const qsizetype requesterAnswerBytes = 64 * 1024;
const qsizetype allAnswerBytes = 1024 * 1024;
// Drops are reported at most this often, one line per requester.
const int dropReportMs = 1000;

} // namespace

quint16 kavixPortNumber(const QString &port)
{
    bool ok = false;
    const int number =
        port.startsWith(QLatin1String("0x")) ? port.mid(2).toInt(&ok, 16) : port.toInt(&ok, 10);
    return static_cast<quint16>(ok ? number : 0);
}

Kavix::Kavix(QString host, QString port, QString keyFileName, QString nodeName)
    : serverHost(host), serverPort(port), keyFileBase(keyFileName),
      handshake(nodeName, readKeys(keyFileName)), reader(LineLimits::panelLine),
      retryTimer(new QTimer(this)), handshakeTimer(new QTimer(this))
{
    dropReportTimer = new QTimer(this);
    dropReportTimer->setSingleShot(true);
    connect(dropReportTimer, &QTimer::timeout, this, &Kavix::reportDroppedAnswers);
    handshakeTimer->setSingleShot(true);
    connect(handshakeTimer, &QTimer::timeout, this, &Kavix::handshakeTimedOut);
    retryTimer->setSingleShot(true);
    connect(retryTimer, &QTimer::timeout, this, [this] {
        qCDebug(linkTrace).noquote() << "link: trying" << serverText() << "again";
        connectToServer();
    });
}

QStringList Kavix::readKeys(const QString &keyFileName)
{
    bool opened = false;
    const QStringList keys = readKeyFile(keyFileName + QStringLiteral(".key"), &opened);
    if (!opened)
        qDebug().noquote() << tr("Cannot open [%1.key]").arg(keyFileName);
    return keys;
}

bool Kavix::connectToServer()
{
    if (tcp)
        return false;
    wanted = true;
    started = true;
    tcp = new QTcpSocket(this);
    handshake.restart();
    reader = LineReader(LineLimits::panelLine);
    answers = AnswerQueue(requesterAnswerBytes, allAnswerBytes);
    tcp->setReadBufferSize(readBufferBytes);
    connect(tcp, &QTcpSocket::readyRead, this, &Kavix::receive, Qt::UniqueConnection);
    // Before connectionEnded(), which lets go of the socket.
    QTcpSocket *failing = tcp;
    connect(tcp, &QAbstractSocket::errorOccurred, this,
            [this, failing] { emit linkError(failing->errorString()); });
    connect(tcp, &QTcpSocket::disconnected, this, &Kavix::connectionEnded, Qt::UniqueConnection);
    // A refused or unreachable server ends the attempt without disconnected().
    connect(tcp, &QTcpSocket::errorOccurred, this, &Kavix::connectionEnded, Qt::UniqueConnection);
    connect(tcp, &QTcpSocket::bytesWritten, this, &Kavix::sendWaitingAnswers, Qt::UniqueConnection);
    // Answers leave at once instead of waiting for the peer's acknowledgement.
    QTcpSocket *connecting = tcp;
    connect(tcp, &QTcpSocket::connected, this,
            [connecting] { connecting->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    handshakeTimer->start(handshakeLimitMs);
    emit attemptStarted();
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
    return tcp && linkState() == LinkReady;
}

int Kavix::retryInterval() const
{
    return retryTimer->isActive() ? retryTimer->interval() : 0;
}

void Kavix::reconnectNow()
{
    if (!wanted || tcp)
        return;
    retryTimer->stop();
    connectToServer();
}

bool Kavix::allowAction(const QString &action)
{
    if (!isDown())
        return true;
    emit logLine(QStringLiteral("Not sent (no link): ") + action);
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
    const bool wasLinked = linkState() == LinkReady;
    // Only a link that held starts the back-off afresh: a server that takes
    // the answer and then drops the connection (a refused key) is not tried
    // every second.
    if (wasLinked && linkedFor.elapsed() >= retryLimitMs)
        retryDelayMs = qMin(1000, retryLimitMs);
    handshakeTimer->stop();
    tcp->disconnect(this);
    tcp->deleteLater();
    tcp = nullptr;
    handshake.restart();
    if (wasLinked) {
        lost = true;
        emit logLine(QStringLiteral("Link lost: ") + serverText());
        emit linkLost();
    }
    emit disconnected();
    scheduleRetry();
}

// A server that takes the connection and never gives its verdict would hold
// the panel at "connecting" for good.
void Kavix::handshakeTimedOut()
{
    if (!tcp || linkState() == LinkReady)
        return;
    qCDebug(linkTrace).noquote() << "link: no verdict from" << serverText() << "in"
                                 << handshakeLimitMs << "ms";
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
    qCDebug(linkTrace).noquote() << "link: next attempt at" << serverText() << "in" << retryDelayMs
                                 << "ms";
    retryTimer->start(retryDelayMs);
    emit retryScheduled(retryDelayMs);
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
    handshake.restart();
    emit disconnected();
}

QString Kavix::keyFor(int challenge) const
{
    qCDebug(linkTrace) << "keys" << handshake.keys().size() << challenge;
    return handshake.keyFor(challenge);
}

bool Kavix::bufferFull() const
{
    return tcp->bytesAvailable() >= readBufferBytes;
}

QByteArray Kavix::readHandshakeLine()
{
    // One read of a line at most: QIODevice keeps a byte of the limit for a terminator.
    return tcp->readLine(LineLimits::panelLine + 2);
}

void Kavix::answerChallenge()
{
    const int challenge = Handshake::challengeOf(readHandshakeLine());
    tcp->write(handshake.answer(keyFor(challenge)));
}

void Kavix::acceptVerdict()
{
    while (tcp->canReadLine())
        readHandshakeLine();
    handshake.verdictTaken();
    handshakeTimer->stop();
    linkedFor.start();
    qCDebug(linkTrace).noquote() << "ready: linked to" << serverText() << "as" << nodeName();
    if (lost) {
        lost = false;
        emit logLine(QStringLiteral("Link restored: ") + serverText());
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
    if (linkState() == WaitChallenge) {
        answerChallenge();
        return;
    }
    // The verdict step may take no line at all: a full buffer then stands for
    // the next arrival of data, as Qt reads nothing more into it.
    if (linkState() == WaitVerdict) {
        acceptVerdict();
        if (!tcp || !bufferFull())
            return;
    }
    // Every round announces its end, a nested one too (a handler that runs an
    // event loop), so that nothing waits on a round that has not returned.
    const int handled = dispatchWaitingLines();
    if (handled > 0)
        emit linesHandled();
}

void Kavix::traceDroppedLines()
{
    // Its line feed counted, as in the one read that found it too long.
    for (int n = reader.takeDroppedCount(); n > 0; --n)
        qCDebug(linkTrace).noquote()
            << "dropped a line longer than" << LineLimits::panelLine + 1 << "bytes";
}

int Kavix::dispatchWaitingLines()
{
    int handled = 0;
    SMsg msg;
    QByteArrayView line;
    // A handler may drop the socket (disConnect) while we are still reading.
    while (tcp && reader.lineWaiting(tcp)) {
        const bool complete = reader.readLine(tcp, &line);
        traceDroppedLines();
        if (!complete)
            break;
        msg.parse(QString::fromUtf8(line));
        dispatch(msg);
        ++handled;
    }
    return handled;
}

bool Kavix::roomForAnswers()
{
    if (tcp->bytesToWrite() < answerRoomBytes)
        return true;
    // What a reading server takes at once does not count as waiting.
    tcp->flush();
    return tcp->bytesToWrite() < answerRoomBytes;
}

void Kavix::sendWaitingAnswers()
{
    while (tcp && !answers.isEmpty() && tcp->bytesToWrite() < answerRoomBytes)
        tcp->write(answers.takeFirst());
}

// One line a period however many ask: the names are the requesters' own choice.
void Kavix::reportDroppedAnswers()
{
    const QHash<QString, int> dropped = answers.takeDropped();
    QList<QPair<int, QString>> named;
    int total = 0;
    int others = 0;
    for (auto it = dropped.cbegin(); it != dropped.cend(); ++it) {
        total += it.value();
        if (it.key().isEmpty())
            others += it.value();
        else
            named.append({it.value(), it.key()});
    }
    if (total == 0)
        return;
    std::sort(named.begin(), named.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList shown;
    for (qsizetype i = 0; i < named.size(); ++i) {
        if (i < 3)
            shown << QStringLiteral("[%1] %2")
                         .arg(named.at(i).second.left(64))
                         .arg(named.at(i).first);
        else
            others += named.at(i).first;
    }
    QString text = QStringLiteral("Dropped %1 answer(s) to requesters that do not read them: %2")
                       .arg(total)
                       .arg(shown.join(QStringLiteral(", ")));
    if (others > 0)
        text += QStringLiteral(" and %1 to others").arg(others);
    emit logLine(text);
}

void Kavix::dispatch(const SMsg &msg)
{
    switch (routeOf(msg)) {
    case MessageRoute::AskSetNewGas:
        emit AskSetNewGas(msg);
        return;
    case MessageRoute::AskSetPurge:
        emit AskSetPurge(msg);
        return;
    case MessageRoute::AskGetMinFlow:
        emit AskGetMinFlow(msg);
        return;
    case MessageRoute::AskGetNowGas:
        emit AskGetNowGas(msg);
        return;
    case MessageRoute::AskStat:
        emit askStat(msg);
        return;
    case MessageRoute::AskIsBusy:
        emit AskIsBusy(msg);
        return;
    case MessageRoute::AskGetAlarms:
        emit askGetAlarms(msg);
        return;
    case MessageRoute::AskAckAlarm:
        emit askAckAlarm(msg);
        return;
    case MessageRoute::AskGetSensors:
        emit askGetSensors(msg);
        return;
    case MessageRoute::AskResetTrip:
        emit askResetTrip(msg);
        return;
    case MessageRoute::AskProcedure:
        emit askProcedure(msg);
        return;
    case MessageRoute::AnsIsOn:
        emit AnsIsOn(msg);
        return;
    case MessageRoute::AnsGetValue:
        emit AnsGetValue(msg);
        return;
    case MessageRoute::AnsGetSettingValue:
        emit AnsGetSettingValue(msg);
        return;
    case MessageRoute::EvChangedIsOn:
        emit EvChangedIsOn(msg);
        return;
    case MessageRoute::EvChangedValue:
        emit EvChangedValue(msg);
        return;
    case MessageRoute::EvChangedSettingValue:
        emit EvChangedSettingValue(msg);
        return;
    case MessageRoute::UnknownCommand:
        if (isNotConnectedAnswer(msg))
            emit nodeNotConnected(msg.paramList.first());
        else
            qCDebug(linkTrace).noquote() << "Err unknown cmd " + msg.cmd;
        return;
    case MessageRoute::None:
        return;
    }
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
    QString line = handshake.nodeName() % QLatin1Char('.') % sub % QLatin1Char('>') % to %
                   QLatin1Char(' ') % cmd;
    if (!params.isEmpty())
        line += QLatin1Char(' ') % params;
    write(line);
    return true;
}

void Kavix::sendEvent(QString sub, QString body)
{
    QString line = handshake.nodeName();
    if (!sub.isEmpty())
        line += QLatin1Char('.') % sub;
    line +=
        QLatin1Char('>') % KavixWords::System % QLatin1Char(' ') % KavixWords::EventPrefix % body;
    qCDebug(linkTrace).noquote() << "sending event" << line;
    write(line);
}

// Answers wait in the panel, not in the socket, once the link is behind: the
// panel reads on, and its device lines go before them.
void Kavix::reply(const SMsg &msg, QString text)
{
    if (!isLinked())
        return;
    QByteArray bytes =
        QString(msg.to % QLatin1Char('>') % msg.from % QLatin1Char(' ') % text).toLatin1();
    bytes += '\n';
    if (answers.isEmpty() && roomForAnswers()) {
        tcp->write(bytes);
        return;
    }
    if (answers.add(msg.fromNode, bytes))
        return;
    ++dropped;
    if (!dropReportTimer->isActive())
        dropReportTimer->start(dropReportMs);
}
