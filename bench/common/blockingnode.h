#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

class QTcpSocket;

// A node that talks to the server without an event loop: the benchmark's
// own instrument, so that nothing but the measured round trip waits.
class BlockingNode
{
public:
    BlockingNode(QString name, QStringList keys);
    ~BlockingNode();
    BlockingNode(const BlockingNode &) = delete;
    BlockingNode &operator=(const BlockingNode &) = delete;

    bool connectTo(quint16 port, int timeoutMs);
    const QString &name() const { return nodeName; }
    // Queues bytes (whole lines) and pushes them towards the kernel.
    void write(const QByteArray &bytes);
    bool flush(const QDeadlineTimer &deadline);
    // The next whole line without its line feed; empty on time-out.
    QByteArray readLine(const QDeadlineTimer &deadline);
    // The next line that starts with prefix; others are skipped.
    QByteArray readLineStarting(const QByteArray &prefix, const QDeadlineTimer &deadline);
    // Throws away whatever has arrived so far.
    void drain();
    bool isOpen() const;

private:
    bool fill(const QDeadlineTimer &deadline);

    QString nodeName;
    QStringList keys;
    QTcpSocket *socket;
    QByteArray buffer;
    qsizetype scanned = 0;
};
