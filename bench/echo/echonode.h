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
    EchoNode(QString name, QStringList keys, QObject *parent = nullptr);

    void connectTo(quint16 port);

signals:
    void finished(int status);

private:
    void receive();
    void handle(const char *line, qsizetype size);

    QString nodeName;
    QStringList keys;
    QTcpSocket *socket;
    QByteArray pending;
    int state = 0;
};
