#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QString>

#include "common/linereader.h"

class LogLimiter;
class QTcpSocket;
class QTimer;

// One connection to the server: cuts its input into bounded lines, guards the
// time and bytes before authentication, and stops taking lines while a
// receiver of them is behind (back-pressure instead of unbounded queues).
class Peer : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maxAnswerBytes = 4 * 1024;
    // Past this many unsent bytes, whoever sends to the peer waits; below the
    // low-water mark they go on.
    static constexpr qint64 highWaterBytes = 1024 * 1024;
    static constexpr qint64 lowWaterBytes = 256 * 1024;

    struct Limits
    {
        qsizetype maxLineBytes = 64 * 1024;
        int authTimeoutMs = 5000;
        // A peer with lines waiting that reads nothing for this long is cut off.
        int stallTimeoutMs = 60000;
    };

    Peer(QTcpSocket *socket, qint64 challenge, const Limits &limits, LogLimiter *log,
         QObject *parent = nullptr);

    qint64 challenge() const { return challengeNumber; }
    QString node() const { return nodeName; }
    bool isAuthenticated() const { return state == Authenticated; }
    bool isBehind() const;
    // The node once authenticated, the address before.
    QString label() const;
    // The remote host, without its port: one sender for the log.
    QString host() const { return hostName; }

    void accept(const QString &node, const QByteArray &verdict);
    void refuse(const QByteArray &verdict);
    void sendLine(const QByteArray &line);
    void drop(const QString &why);
    // Stops and resumes taking lines from this peer.
    void holdBack();
    void goOn();

signals:
    void answered(Peer *peer, const QString &node, const QString &key);
    void lineReceived(Peer *peer, const QByteArray &line);
    // Fewer than lowWaterBytes are unsent again after the peer was behind.
    void caughtUp(Peer *peer);
    void gone(Peer *peer);

private:
    enum State { Challenged, Authenticated, Closing, Gone };

    void receive();
    bool readLines();
    void handleLine(const QByteArray &line);
    void onBytesWritten();
    void closeGently();
    void onDisconnected();

    QTcpSocket *socket;
    QTimer *authTimer;
    QTimer *stallTimer;
    LogLimiter *log;
    QString address;
    QString hostName;
    QString nodeName;
    qint64 challengeNumber;
    Limits limits;
    LineReader reader;
    // Lines read but not yet handled, while held back.
    QByteArrayList held;
    State state = Challenged;
    bool heldBack = false;
    bool wasBehind = false;
    bool receiving = false;
};
