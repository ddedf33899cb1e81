#pragma once

#include <functional>

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include "kavixserver/linecutter.h"
#include "kavixserver/linequeue.h"
#include "link/linelimits.h"

class LogLimiter;
class QSocketNotifier;
class QTimer;

// One connection to the server on its own descriptor: cuts its input into
// bounded lines, guards the time and bytes before authentication, and keeps
// the lines for it in a bounded queue of its own, so that a slow reader
// only ever loses its own oldest lines and holds nobody back.
class Peer : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maxAnswerBytes = 4 * 1024;

    struct Limits
    {
        qsizetype maxLineBytes = LineLimits::relayLine;
        int authTimeoutMs = 5000;
        // A peer with lines waiting that reads nothing for this long is cut off.
        int stallTimeoutMs = 60000;
        // Unsent bytes kept for the peer; the oldest lines beyond are lost.
        qsizetype queueBytes = 1024 * 1024;
    };

    using LineHandler = std::function<void(Peer *, QByteArrayView)>;

    Peer(int descriptor, const QHostAddress &address, quint16 port, qint64 challenge,
         const Limits &limits, LogLimiter *log, QObject *parent = nullptr);
    ~Peer() override;

    qint64 challenge() const { return challengeNumber; }
    QString node() const { return nodeName; }
    const QByteArray &nodeBytes() const { return nodeUtf8; }
    bool isAuthenticated() const { return state == Authenticated; }
    bool isChallenged() const { return state == Challenged; }
    // The node once authenticated, the address before.
    QString label() const;
    // The remote host, without its port: one source for lock-outs and the log.
    QString host() const { return hostName; }

    // Every line once authenticated, with a carriage return at its end cut off.
    void setLineHandler(LineHandler handler) { lineHandler = std::move(handler); }
    void accept(const QString &node, const QByteArray &verdict);
    void refuse(const QByteArray &verdict);
    // Queues one line made of the parts from `sender`; true when the peer had
    // nothing to send before, so that the caller flushes it at the end of its
    // round.
    template <typename... Parts> bool queue(Peer *sender, const Parts &...parts)
    {
        if (state != Authenticated)
            return false;
        const bool wasEmpty = out.isEmpty();
        if (out.pendingBytes() > crowdedBytes() && !admit(sender, LineQueue::lineSize(parts...)))
            return false;
        if (const int lost = out.append(parts...))
            noteLost(lost);
        if (wasEmpty)
            startStallWatch();
        return wasEmpty;
    }
    // One write of what is queued; the rest waits for the socket.
    void flush();
    void drop(const QString &why);

    // Set by whoever walks the peers, to reach each once per walk.
    quint64 mark = 0;

signals:
    void answered(Peer *peer, const QString &node, const QString &key);
    // A read's lines have all been handled.
    void roundDone(Peer *peer);
    // Ended; `unanswered` when it never answered its challenge.
    void gone(Peer *peer, bool unanswered);

private:
    enum State { Challenged, Authenticated, Closing, Gone };

    void receive();
    void handleLine(QByteArrayView line);
    bool checkAnswerBytes();
    void startStallWatch();
    void checkStall();
    qsizetype crowdedBytes() const { return out.limitBytes() / 4; }
    bool admit(Peer *sender, qsizetype size);
    void noteLost(int lost);
    void closeGently();
    void finish();

    int fd;
    QSocketNotifier *readNotifier;
    QSocketNotifier *writeNotifier;
    QTimer *authTimer;
    QTimer *stallTimer;
    LogLimiter *log;
    QString address;
    QString hostName;
    QString nodeName;
    QByteArray nodeUtf8;
    qint64 challengeNumber;
    Limits limits;
    LineCutter cutter;
    LineQueue out;
    LineHandler lineHandler;
    QElapsedTimer lastProgress;
    qint64 lostLines = 0;
    qint64 refusedLines = 0;
    // Bytes queued per sender since the queue grew crowded.
    QHash<Peer *, qsizetype> queuedBy;
    State state = Challenged;
    bool answeredChallenge = false;
    bool shutDownAfterFlush = false;
};
