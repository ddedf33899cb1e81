#include "testnode.h"

#include <QTest>

#include "common/keyfile.h"
#include "common/nodelink.h"

TestNode::TestNode(const QString &name, const QString &keysDir)
    : link(new NodeLink(
          name, readKeyFile(keysDir + QLatin1Char('/') + name + QStringLiteral(".key")), this))
{
    connect(link, &NodeLink::lineReceived, this, [this](const QString &line) { received << line; });
}

TestNode::~TestNode()
{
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
            for (const QString &line : std::as_const(received)) {
                if (test(line)) {
                    found = line;
                    return true;
                }
            }
            return false;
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
    const QString line = link->withSender(request);
    const qsizetype arrow = line.indexOf(QLatin1Char('>'));
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    const QString prefix = line.mid(arrow + 1, blank - arrow - 1) + QLatin1Char('>') +
                           line.left(arrow) + QLatin1Char(' ');
    const qsizetype from = received.size();
    link->sendLine(line);
    QString reply;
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
