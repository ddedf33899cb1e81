#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "link/handshake.h"
#include "link/linelimits.h"
#include "link/linereader.h"

class QTcpSocket;
class QTimer;

// A node's side of a Kavix server connection: answers the challenge with the
// key at challenge mod key count, reports the verdict, then carries lines.
class NodeLink : public QObject
{
    Q_OBJECT

public:
    enum State { Unconnected, WaitChallenge, WaitVerdict, Authenticated, Closed };

    NodeLink(QString name, QStringList keys, QObject *parent = nullptr);

    QString name() const { return handshake.nodeName(); }
    State state() const { return linkState; }

    // One attempt; failed() when nothing is authenticated within timeoutMs.
    // A closed link may be connected again.
    void connectToServer(const QString &host, quint16 port, int timeoutMs = 10000);
    // Writes one line (a line feed is added); false unless authenticated.
    bool sendLine(const QString &line);
    // The line with "NAME>" in front unless it names a sender before its first blank.
    QString withSender(const QString &line) const;
    // Flushes what was written and ends the connection; closed() follows,
    // possibly before this returns.
    void close();

signals:
    void authenticated(const QString &verdict);
    void refused(const QString &verdict);
    void failed(const QString &reason);
    void lineReceived(const QString &line);
    void closed();

private:
    void receive();
    void handleLine(const QByteArray &line);
    void fail(const QString &reason);
    void onDisconnected();

    Handshake handshake;
    QTcpSocket *socket = nullptr;
    QTimer *authTimer = nullptr;
    LineReader reader{LineLimits::relayLine};
    State linkState = Unconnected;
};
