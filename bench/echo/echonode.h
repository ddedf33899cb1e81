#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

class QTcpSocket;

// The floor: a node that answers every command line at once with
// "@COMMAND ok", swapping sender and receiver, and reads everything else
// without looking at it. It does the least any node can do per line.
class EchoNode : public QObject
{
    Q_OBJECT

public:
    // With a log path, each event line is also appended to that file, which
    // is opened and closed for every line: the least a node can do that
    // keeps a durable record per event.
    EchoNode(QString name, QStringList keys, QString logPath = {}, QObject *parent = nullptr);

    // "SUB TARGET" lines sent to System as "NAME.SUB>System flgon TARGET" once linked.
    void subscribe(const QList<QByteArray> &subscriptions) { this->subscriptions = subscriptions; }
    static QByteArray subscriptionLine(const QString &name, const QByteArray &subscription);
    static QByteArray answerTo(const char *line, qsizetype size);

    void connectTo(quint16 port);

signals:
    void finished(int status);

private:
    void receive();
    void handle(const char *line, qsizetype size);

    void appendToLog(const char *line, qsizetype size);

    QString nodeName;
    QByteArray logPath;
    QStringList keys;
    QTcpSocket *socket;
    QByteArray pending;
    QList<QByteArray> subscriptions;
    int state = 0;
};
