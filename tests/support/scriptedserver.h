#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// A stand-in Kavix server on loopback for one panel, free to send what a real
// server never would. It sends a challenge, takes the answer and sends a
// verdict (or, when silent, accepts and says nothing), then records every line
// the panel writes and writes raw bytes back.
class ScriptedServer : public QObject
{
public:
    explicit ScriptedServer(bool authenticates = true);

    quint16 port() const;
    // What is sent when the panel connects; a challenge line unless changed.
    void setGreeting(const QByteArray &bytes) { greeting = bytes; }
    // True once a panel has connected (and, unless silent, been given its verdict).
    bool waitForPanel(int timeoutMs = 5000);
    void sendRaw(const QByteArray &bytes);
    // Bytes given to the socket but not yet sent.
    qint64 unsentBytes() const;
    // Leaves what the panel sends unread (in TCP), or reads it again.
    void stopReading();
    void resumeReading();
    // Ends the connection at once.
    void dropPanel();
    // Lines starting with prefix, in arrival order.
    QStringList linesStarting(const QString &prefix) const;
    // Every line after the answer to the challenge, in arrival order.
    const QStringList &lines() const { return received; }
    void clearLines() { received.clear(); }
    // The panel's answer to the challenge.
    QString authAnswer() const { return answer; }
    bool waitForLinesStarting(const QString &prefix, qsizetype count, int timeoutMs = 10000);

private:
    void accept();
    void read();

    QTcpServer *server;
    QTcpSocket *panel = nullptr;
    bool authenticates;
    bool verdictSent = false;
    bool reading = true;
    QByteArray greeting = "7\n";
    QByteArray partial;
    QStringList received;
    QString answer;
};
