/*
 * Joins a Kavix link to a ScriptedServer in the same process, so a test can send lines to the link
 * and read what it answers. Both need the event loop, so the waits go through qWaitFor(), which
 * keeps it running.
 */
#include "linkfixture.h"

#include <QCoreApplication>
#include <QTest>

#include "link/kavix.h"
#include "replyline.h"
#include "scriptedserver.h"

LinkFixture::LinkFixture(const QString &nodeName) : server(new ScriptedServer)
{
    server->setParent(this);
    kavix = new Kavix(QStringLiteral("127.0.0.1"), QString::number(server->port()),
                      QStringLiteral("no-such-key-file"), nodeName);
    connect(kavix, &Kavix::ready, this, [this] { ready = true; });
}

LinkFixture::~LinkFixture()
{
    kavix->disConnect();
    delete kavix;
    server->dropPanel();
    // Carries out pending deleteLater() calls now, so nothing is left over for the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool LinkFixture::start(int timeoutMs)
{
    kavix->connectToServer();
    return QTest::qWaitFor([this] { return ready; }, timeoutMs);
}

void LinkFixture::send(const QString &line)
{
    server->sendRaw((line + QLatin1Char('\n')).toUtf8());
}

bool LinkFixture::waitForLines(qsizetype count, int timeoutMs)
{
    // The count is of all lines the server holds, not of new ones.
    return QTest::qWaitFor([&] { return server->lines().size() >= count; }, timeoutMs);
}

QString LinkFixture::ask(const QString &request, int timeoutMs)
{
    const QString prefix = replyPrefix(request);
    // Taken before sending, so an older reply with the same prefix is not mistaken for this one.
    // On a timeout the reply stays null.
    const qsizetype from = server->lines().size();
    QString reply;
    send(request);
    (void)QTest::qWaitFor(
        [&] { return !(reply = firstLineStarting(server->lines(), from, prefix)).isNull(); },
        timeoutMs);
    return reply;
}

const QStringList &LinkFixture::lines() const
{
    return server->lines();
}

void LinkFixture::clearLines()
{
    server->clearLines();
}

QString LinkFixture::authAnswer() const
{
    return server->authAnswer();
}
