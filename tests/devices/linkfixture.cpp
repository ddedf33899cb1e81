/*
 * Plays the server end of a link for tests: it listens on a local port, lets a Kavix connect to it
 * and collects the lines that arrive. Both ends are driven by the test's event loop, so the
 * waiting methods spin it through QTest::qWaitFor(). The first line received goes to answer and is
 * met with the verdict; later ones go to received, which waitForLines() and ask() watch.
 */
#include "linkfixture.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "link/kavix.h"

LinkFixture::LinkFixture(const QString &nodeName) : server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free one, so listening has to come before serverPort() is read
    // below.
    server->listen(QHostAddress::LocalHost, 0);
    connect(server, &QTcpServer::newConnection, this, &LinkFixture::accept);
    kavix = new Kavix(QStringLiteral("127.0.0.1"), QString::number(server->serverPort()),
                      QStringLiteral("no-such-key-file"), nodeName);
    connect(kavix, &Kavix::ready, this, [this] { ready = true; });
}

LinkFixture::~LinkFixture()
{
    kavix->disConnect();
    delete kavix;
    if (peer)
        peer->abort();
    // Carries out pending deleteLater() calls now, as the event loop may not run again after the
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool LinkFixture::start(int timeoutMs)
{
    kavix->connectToServer();
    return QTest::qWaitFor([this] { return ready; }, timeoutMs);
}

void LinkFixture::accept()
{
    if (peer)
        return;
    peer = server->nextPendingConnection();
    connect(peer, &QTcpSocket::readyRead, this, &LinkFixture::read);
    peer->write("7\n");
}

void LinkFixture::read()
{
    // One readyRead() may bring several lines or part of one; a part stays buffered until its
    // newline comes.
    while (peer->canReadLine()) {
        QString line = QString::fromLatin1(peer->readLine());
        line.chop(1);
        if (answer.isNull()) {
            answer = line;
            peer->write("verdict ok\n");
        } else {
            received << line;
        }
    }
}

void LinkFixture::send(const QString &line)
{
    if (peer)
        peer->write((line + QLatin1Char('\n')).toUtf8());
}

bool LinkFixture::waitForLines(qsizetype count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return received.size() >= count; }, timeoutMs);
}

QString LinkFixture::ask(const QString &request, int timeoutMs)
{
    const qsizetype arrow = request.indexOf(QLatin1Char('>'));
    const qsizetype blank = request.indexOf(QLatin1Char(' '));
    // Swaps the two ends: "t>Plumvane.MX Stat" gives the prefix "Plumvane.MX>t ". The request
    // needs a > and a blank after it.
    const QString prefix = request.mid(arrow + 1, blank - arrow - 1) + QLatin1Char('>') +
                           request.left(arrow) + QLatin1Char(' ');
    // The search starts at lines that come after the request, so an older reply does not match.
    const qsizetype from = received.size();
    QString reply;
    send(request);
    // An empty reply tells the caller about a timeout.
    (void)QTest::qWaitFor(
        [&] {
            for (qsizetype i = from; i < received.size(); ++i) {
                if (received.at(i).startsWith(prefix)) {
                    reply = received.at(i);
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return reply;
}
