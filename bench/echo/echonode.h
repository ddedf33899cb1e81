#pragma once

#include <QByteArray>
#include <QHash>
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

    // Each event also makes a record of `width` bytes, the sender's value in
    // its own column and a stamp; the records of one read go to `path` in
    // one write: the least a node can do that keeps a data-log line per event.
    void recordTo(const QString &path, qsizetype width);

    void connectTo(quint16 port);

signals:
    void finished(int status);

private:
    void receive();
    void handle(const char *line, qsizetype size);

    void appendToLog(const char *line, qsizetype size);
    void record(const char *line, qsizetype size);
    void writeRecords();

    QString nodeName;
    QByteArray logPath;
    QStringList keys;
    QTcpSocket *socket;
    QByteArray pending;
    QList<QByteArray> subscriptions;
    int state = 0;
    QByteArray recordPath;
    QByteArray recordLine;
    QByteArray records;
    QHash<QByteArray, qsizetype> columns;
};
