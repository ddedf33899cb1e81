#pragma once

#include <QTcpServer>

// Hands each accepted connection over as its bare descriptor: the server
// reads and writes it itself, without a socket object's buffers between.
class Listener : public QTcpServer
{
    Q_OBJECT

public:
    using QTcpServer::QTcpServer;

signals:
    void accepted(qintptr descriptor);

protected:
    void incomingConnection(qintptr descriptor) override { emit accepted(descriptor); }
};
