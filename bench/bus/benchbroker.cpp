/*
 * Runs a private mosquitto for a benchmark: picks an unused loopback port, writes a configuration
 * into the scratch directory, launches the program and polls until a TCP connection succeeds.
 */
#include "bus/benchbroker.h"

#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

quint16 BenchBroker::freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

bool BenchBroker::start()
{
    listeningPort = freePort();
    QFile conf(dir.filePath("mosquitto.conf"));
    if (!listeningPort || !conf.open(QIODevice::WriteOnly))
        return false;
    // A limit of 0 means unlimited for both queue settings, so a burst is not cut short.
    conf.write("listener " + QByteArray::number(listeningPort) +
               " 127.0.0.1\nuser root\nallow_anonymous true\n"
               "max_queued_messages 0\nmax_inflight_messages 0\nlog_dest none\n");
    conf.close();
    const QString program = QStandardPaths::findExecutable("mosquitto", {"/usr/sbin"});
    if (program.isEmpty() || !process.start(program, {"-c", conf.fileName()}))
        return false;
    // A refused connect returns at once, so the pause leaves the broker time to open its port.
    for (int i = 0; i < 100; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, listeningPort);
        if (socket.waitForConnected(100))
            return true;
        QThread::msleep(50);
    }
    return false;
}
