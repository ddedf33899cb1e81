#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include "link/answerqueue.h"
#include "link/handshake.h"
#include "link/linereader.h"
#include "link/smsg.h"

class QTcpSocket;
class QTimer;

// Port text as the server settings give it: "0x" (lower case) means hexadecimal;
// anything that is not a number gives 0.
quint16 kavixPortNumber(const QString &port);

// The one connection to the Kavix server: authenticates with a key file,
// parses every received line and raises the signal for its command.
class Kavix : public QObject
{
    Q_OBJECT

public:
    enum LinkState { WaitChallenge = 0, WaitVerdict = 1, LinkReady = 2 };

    Kavix(QString host, QString port, QString keyFileName, QString nodeName);

    bool connectToServer();
    // Longest wait between attempts after the link ends; 0 tries once only.
    void setReconnectLimit(double seconds);
    // How long a connection may take to authenticate before it is given up.
    void setHandshakeLimit(int ms);
    // Authenticated and connected: lines written now reach the server.
    bool isLinked() const;
    // The wait before the next attempt, in ms; 0 when none is due.
    int retryInterval() const;
    // Tries at once when the link is down and no attempt is under way;
    // the back-off goes on from where it stood.
    void reconnectNow();
    // Answers dropped because their requester had too many waiting, since the start.
    int droppedAnswers() const { return dropped; }
    qsizetype waitingAnswerBytes() const { return answers.bytes(); }
    // A connection has been asked for and there is no link now: lines
    // written would be lost. (A link never started, or ended by disConnect(),
    // is not down: tools and tests drive devices without a server.)
    bool isDown() const { return started && !isLinked(); }
    // True unless the link is down; then the operator's action is reported as not
    // sent (message log and actionNotSent()) and the caller must drop it.
    bool allowAction(const QString &action);
    bool send(QString sub, QString to, QString cmd, QString params);
    void sendEvent(QString sub, QString body);
    void reply(const SMsg &msg, QString text);
    QString keyFor(int challenge) const;
    void dispatch(const SMsg &msg);

    QString host() const { return serverHost; }
    QString port() const { return serverPort; }
    QString keyFileName() const { return keyFileBase; }
    QString nodeName() const { return handshake.nodeName(); }
    QStringList keys() const { return handshake.keys(); }
    LinkState linkState() const { return static_cast<LinkState>(handshake.step()); }
    // The connection as it stands, for looking at only; null without one.
    const QTcpSocket *socket() const { return tcp; }

signals:
    // Once per authenticated connection, the first and every later one.
    void ready();
    // A connection or an attempt at one has ended.
    void disconnected();
    // An attempt to connect has begun.
    void attemptStarted();
    // The next attempt follows in ms.
    void retryScheduled(int ms);
    // The socket failed (refused, lost, ...); reason in the socket's words.
    void linkError(const QString &reason);
    // An established link has ended; ready() follows when it is back.
    void linkLost();
    // A connection after linkLost() has authenticated (just before ready()).
    void linkRestored();
    // An operator action was dropped because there is no link.
    void actionNotSent(const QString &action);
    // A line for the operator's message log: the link's ends.
    void logLine(const QString &text);
    // As logLine(), for a line another node can make the link write again
    // and again: the log lets few of them through per kind and sending node.
    void limitedLogLine(const QString &kind, const QString &sender, const QString &text);
    void AskSetNewGas(const SMsg &msg);
    void AskSetPurge(const SMsg &msg);
    void AskGetMinFlow(const SMsg &msg);
    void AskGetNowGas(const SMsg &msg);
    void askStat(const SMsg &msg);
    void AskIsBusy(const SMsg &msg);
    void askGetAlarms(const SMsg &msg);
    void askAckAlarm(const SMsg &msg);
    void askGetSensors(const SMsg &msg);
    void askResetTrip(const SMsg &msg);
    // RunSequence, SetGasRamp, DoseGas and GetTotal.
    void askProcedure(const SMsg &msg);
    void AnsIsOn(const SMsg &msg);
    void AnsGetValue(const SMsg &msg);
    void AnsGetSettingValue(const SMsg &msg);
    void EvChangedIsOn(const SMsg &msg);
    void EvChangedValue(const SMsg &msg);
    void EvChangedSettingValue(const SMsg &msg);
    // The server could not deliver a line of ours: the node is not connected.
    void nodeNotConnected(const QString &node);
    // A round of lines received together has been dispatched; consumers that
    // coalesce their work may take it as the moment to catch up.
    void linesHandled();

public slots:
    void receive();
    void disConnect();

private:
    static QStringList readKeys(const QString &keyFileName);
    void connectionEnded();
    void endConnection();
    void handshakeTimedOut();
    void scheduleRetry();
    QString serverText() const;
    void write(QStringView line);
    bool bufferFull() const;
    bool roomForAnswers();
    void sendWaitingAnswers();
    void reportDroppedAnswers();
    QByteArray readHandshakeLine();
    void traceDroppedLines();
    void answerChallenge();
    void acceptVerdict();
    int dispatchWaitingLines();

    QString serverHost;
    QString serverPort;
    QString keyFileBase;
    Handshake handshake;
    LineReader reader;
    QTcpSocket *tcp = nullptr;
    AnswerQueue answers{0, 0};
    QTimer *dropReportTimer = nullptr;
    int dropped = 0;
    QTimer *retryTimer = nullptr;
    QTimer *handshakeTimer = nullptr;
    int handshakeLimitMs = 10000;
    QElapsedTimer linkedFor;
    int retryLimitMs = 30000;
    int retryDelayMs = 1000;
    // Set by connectToServer(), cleared by disConnect(): retries only while wanted.
    bool wanted = false;
    bool started = false;
    bool lost = false;
};
