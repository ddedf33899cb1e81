/*
 * Drives one NodeLink for a test and turns its signals into calls that wait. A handler appends
 * each incoming line to received, and the waiting methods run the event loop and search that list.
 * start() has to succeed before lines are exchanged.
 */
#include "testnode.h"

#include <algorithm>

#include <QTest>

#include "link/keyfile.h"
#include "link/nodelink.h"
#include "replyline.h"

TestNode::TestNode(const QString &name, const QString &keysDir)
    : link(new NodeLink(
          name, readKeyFile(keysDir + QLatin1Char('/') + name + QStringLiteral(".key")), this))
{
    connect(link, &NodeLink::lineReceived, this, [this](const QString &line) { received << line; });
}

TestNode::~TestNode()
{
    // Closed while received, to which the line handler appends, still exists.
    link->close();
}

bool TestNode::start(quint16 port)
{
    link->connectToServer(QStringLiteral("127.0.0.1"), port);
    return QTest::qWaitFor([this] { return link->state() == NodeLink::Authenticated; }, 5000);
}

void TestNode::send(const QString &line)
{
    link->sendLine(link->withSender(line));
}

QString TestNode::waitFor(const std::function<bool(const QString &)> &test, int timeoutMs)
{
    QString found;
    (void)QTest::qWaitFor(
        [&] {
            // Each poll searches from the beginning, so a line that came before the call also
            // counts; clearLines() beforehand rules that out.
            auto hit = std::find_if(received.cbegin(), received.cend(), test);
            if (hit != received.cend())
                found = *hit;
            return hit != received.cend();
        },
        timeoutMs);
    return found;
}

QString TestNode::waitForLineStarting(const QString &prefix, int timeoutMs)
{
    return waitFor([&](const QString &line) { return line.startsWith(prefix); }, timeoutMs);
}

QString TestNode::ask(const QString &request, int timeoutMs)
{
    // The reply prefix is derived from the full line with its sender: "B>A ping" gives "A>B ".
    const QString line = link->withSender(request);
    const QString prefix = replyPrefix(line);
    // Taken before sending, so older lines with the same prefix are not mistaken for the reply.
    const qsizetype from = received.size();
    link->sendLine(line);
    QString reply;
    (void)QTest::qWaitFor(
        [&] { return !(reply = firstLineStarting(received, from, prefix)).isNull(); }, timeoutMs);
    return reply;
}
