/*
 * Plays the server's side of one connection from the test's own event loop. accept() keeps the
 * first socket and sends the greeting; read() cuts the incoming bytes into lines, takes the first
 * as the answer and records the others. The wait methods run the event loop, so these slots go on
 * working while a test waits.
 */
#include "scriptedserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

ScriptedServer::ScriptedServer(bool authenticates)
    : server(new QTcpServer(this)), authenticates(authenticates)
{
    server->listen(QHostAddress::LocalHost, 0);
    connect(server, &QTcpServer::newConnection, this, &ScriptedServer::accept);
}

quint16 ScriptedServer::port() const
{
    return server->serverPort();
}

bool ScriptedServer::waitForPanel(int timeoutMs)
{
    return QTest::qWaitFor([this] { return panel && (verdictSent || !authenticates); }, timeoutMs);
}

void ScriptedServer::accept()
{
    QTcpSocket *next = server->nextPendingConnection();
    // Only the first connection is served. The pointer stays set after dropPanel(), so later
    // connections are aborted too.
    if (panel) {
        next->abort();
        return;
    }
    panel = next;
    connect(panel, &QTcpSocket::readyRead, this, &ScriptedServer::read);
    if (authenticates)
        panel->write(greeting);
}

void ScriptedServer::stopReading()
{
    // read() returns early from now on, and the limited buffer lets the unread data back up into
    // TCP.
    reading = false;
    // Qt would otherwise go on reading into memory of its own.
    panel->setReadBufferSize(4096);
}

void ScriptedServer::resumeReading()
{
    reading = true;
    panel->setReadBufferSize(0);
    // Bytes already buffered raise no new readyRead, so they are fetched here.
    read();
}

void ScriptedServer::read()
{
    if (!reading)
        return;
    // A read may end inside a line; "ab\ncd" yields the line "ab" and leaves "cd" until its line
    // feed arrives.
    partial += panel->readAll();
    qsizetype end;
    while ((end = partial.indexOf('\n')) >= 0) {
        const QString line = QString::fromLatin1(partial.left(end));
        partial.remove(0, end + 1);
        // Only the first line is the answer; it gets the verdict and is not recorded.
        if (authenticates && !verdictSent) {
            answer = line;
            panel->write("Ok:auth Plumvane\n");
            verdictSent = true;
            continue;
        }
        received << line;
    }
}

void ScriptedServer::sendRaw(const QByteArray &bytes)
{
    if (panel)
        panel->write(bytes);
}

qint64 ScriptedServer::unsentBytes() const
{
    return panel ? panel->bytesToWrite() : 0;
}

void ScriptedServer::dropPanel()
{
    if (panel)
        panel->abort();
}

QStringList ScriptedServer::linesStarting(const QString &prefix) const
{
    QStringList found;
    for (const QString &line : received)
        if (line.startsWith(prefix))
            found << line;
    return found;
}

bool ScriptedServer::waitForLinesStarting(const QString &prefix, qsizetype count, int timeoutMs)
{
    // Both counters outlive the single polls, so each poll tests only the lines that are new since
    // the last one.
    qsizetype found = 0;
    qsizetype checked = 0;
    return QTest::qWaitFor(
        [&] {
            for (; checked < received.size(); ++checked)
                found += received.at(checked).startsWith(prefix);
            return found >= count;
        },
        timeoutMs);
}
