/*
 * Joins the server in two steps, challenge and verdict, then gathers each further line until
 * takeLines hands them over.
 */
#include "plant/requestclient.h"

#include <QTcpSocket>

#include "link/keyfile.h"

RequestClient::RequestClient(QString name, QStringList keys, QObject *parent)
    : QObject(parent), name(std::move(name)), keys(std::move(keys)), socket(new QTcpSocket(this))
{
    connect(socket, &QTcpSocket::readyRead, this, &RequestClient::receive);
}

void RequestClient::connectTo(quint16 port)
{
    socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void RequestClient::send(const QByteArray &line)
{
    socket->write(line + '\n');
}

QByteArrayList RequestClient::takeLines()
{
    // Leaves an empty list behind, so no line is handed out twice.
    return std::exchange(lines, {});
}

void RequestClient::receive()
{
    for (const QByteArray &line : reader.feed(socket->readAll())) {
        if (stage == 0) {
            const QString key = keyForChallenge(keys, line.trimmed().toLongLong());
            socket->write((name + QLatin1Char(' ') + key + QLatin1Char('\n')).toLatin1());
            stage = 1;
        } else if (stage == 1) {
            // A refusal also moves on to the last stage; isLinked then stays false, and a caller
            // that waits for it needs a timeout.
            linked = line.startsWith("Ok");
            stage = 2;
        } else {
            lines << line;
        }
    }
}
