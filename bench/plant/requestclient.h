#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include "link/linereader.h"

class QTcpSocket;

// A client node on the panel's own event loop, for requests whose answers
// are longer than the tools' line limit: it keeps the last line it got.
class RequestClient : public QObject
{
    Q_OBJECT

public:
    RequestClient(QString name, QStringList keys, QObject *parent = nullptr);

    void connectTo(quint16 port);
    bool isLinked() const { return linked; }
    void send(const QByteArray &line);
    // Lines received since the last call.
    QByteArrayList takeLines();

private:
    void receive();

    QString name;
    QStringList keys;
    QTcpSocket *socket;
    LineReader reader{256 * 1024 * 1024};
    int stage = 0;
    bool linked = false;
    QByteArrayList lines;
};
