#pragma once

#include <QObject>
#include <QString>

#include "common/linereader.h"

class QTcpSocket;
class QTimer;

// One connection to the server: cuts its input into bounded lines, guards the
// time and bytes before authentication and the output it leaves unread.
class Peer : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maxAnswerBytes = 4 * 1024;
    static constexpr qint64 maxUnsentBytes = 16 * 1024 * 1024;

    struct Limits
    {
        qsizetype maxLineBytes = 64 * 1024;
        int authTimeoutMs = 5000;
    };

    Peer(QTcpSocket *socket, qint64 challenge, const Limits &limits, QObject *parent = nullptr);

    qint64 challenge() const { return challengeNumber; }
    QString node() const { return nodeName; }
    bool isAuthenticated() const { return state == Authenticated; }
    // The node once authenticated, the address before.
    QString label() const;

    void accept(const QString &node, const QByteArray &verdict);
    void refuse(const QByteArray &verdict);
    void sendLine(const QByteArray &line);
    void drop(const QString &why);

signals:
    void answered(Peer *peer, const QString &node, const QString &key);
    void lineReceived(Peer *peer, const QByteArray &line);
    void gone(Peer *peer);

private:
    enum State { Challenged, Authenticated, Closing, Gone };

    void receive();
    void closeGently();
    void onDisconnected();

    QTcpSocket *socket;
    QTimer *authTimer;
    QString address;
    QString nodeName;
    qint64 challengeNumber;
    Limits limits;
    LineReader reader;
    State state = Challenged;
};
