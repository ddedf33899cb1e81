/*
 * Tests how a running kavix-server copes with clients that flood it, stop reading, guess keys or
 * hold connections open, and how it applies access rules. Key files for a fixed set of nodes are
 * written once into a temporary directory; after that each test, or each data row, starts its own
 * server process, and cleanup ends it. Well-behaved nodes join through NodeLink, misbehaving ones
 * through RawNode, which speaks the login by hand and controls when the socket is read. The tests
 * judge the outcome by the lines that arrive and by the text of the server's log, and mostly poll
 * for both, because the server runs on its own time.
 */
#include <memory>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "link/keyfile.h"
#include "link/nodelink.h"
#include "kavixserverprocess.h"

namespace {

// The key files and the clients' answers both come from here, so the two sides agree. The second
// key holds a space on purpose: term1 gets "term1-key-a" and "term1-key b".
QStringList keysOf(const QString &node)
{
    return {node + QStringLiteral("-key-a"), node + QStringLiteral("-key b")};
}

// A name needs to be in this list to have a key file. accessRules also joins every node listed
// here.
const QStringList nodes{"term1", "term2", "P", "Q", "mfc2"};

// A node on a plain socket, so that the test decides when it reads.
class RawNode
{
public:
    // From another loopback address when `source` is given, as from another host.
    bool open(quint16 port, const QString &source = QString())
    {
        if (!source.isEmpty() && !socket.bind(QHostAddress(source)))
            return false;
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(5000);
    }
    // The server speaks first: it sends a number, the client answers "NAME KEY" with the key that
    // the number selects, and a line starting with "Ok:auth" admits it. False means any failure
    // alike: no connection, no challenge, no reply in time or a refusal.
    bool join(quint16 port, const QString &name, const QStringList &keys,
              const QString &source = QString())
    {
        // qWaitFor keeps the event loop running, which the socket needs to receive anything. It
        // looks only for a line, so a connection closed without one is noticed when the 5 seconds
        // are over.
        if (!open(port, source) || !QTest::qWaitFor([&] { return socket.canReadLine(); }, 5000))
            return false;
        const qint64 challenge = socket.readLine().trimmed().toLongLong();
        socket.write((name + QLatin1Char(' ') + keyForChallenge(keys, challenge)).toUtf8() + '\n');
        if (!QTest::qWaitFor([&] { return socket.canReadLine(); }, 5000))
            return false;
        return socket.readLine().startsWith("Ok:auth");
    }
    // Qt stops reading from the network once this much waits unread.
    void stopReading() { socket.setReadBufferSize(4096); }
    // Reads on until `count` lines have come; returns them.
    QByteArrayList readLines(int count, int timeoutMs, QTcpSocket *writer = nullptr)
    {
        // Zero lifts the limit set by stopReading, so the data held back starts to flow.
        socket.setReadBufferSize(0);
        QByteArrayList lines;
        (void)QTest::qWaitFor(
            [&] {
                // Qt writes one block per event otherwise: the sender here would be the bottleneck.
                if (writer)
                    writer->flush();
                // The text is gathered in a member because a block from the network may end in the
                // middle of a line.
                rest += socket.readAll();
                qsizetype start = 0;
                // With "ab\ncd\nef" waiting, this takes "ab" and "cd", leaves `start` at 6, and
                // the removal below keeps "ef" for the next block.
                for (qsizetype end; (end = rest.indexOf('\n', start)) >= 0; start = end + 1)
                    lines << rest.mid(start, end - start);
                rest.remove(0, start);
                // All whole lines at hand are taken before this check, so the result can hold more
                // than `count` lines.
                return lines.size() >= count;
            },
            timeoutMs);
        // After a timeout this holds fewer than `count` lines, possibly none. Some callers ask for
        // more than can come and so collect whatever arrives in the given time.
        return lines;
    }

    // Public because the tests write raw lines to it, abort it and look at its state directly.
    QTcpSocket socket;

private:
    // The start of a line not yet whole, kept for the next read.
    QByteArray rest;
};

} // namespace

// kavix-server under attack by nodes with a key and by anyone who can connect.
class TestKavixServerGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void stallingReaderCutsOffNobody();
    void floodKeepsOthersLines();
    void stallingReceiverIsDropped();
    void unauthenticatedConnectionsBounded();
    void slotsFilledFromOneAddress();
    void lockouts_data();
    void lockouts();
    void unansweredChallengesCount();
    void acceptPausesWithoutDescriptors();
    void floodOfBadLinesLogsCounts();
    void keysSentAsLinesNotLogged();
    void accessRules_data();
    void accessRules();
    void badAccessRules_data();
    void badAccessRules();

private:
    bool startServer(const QStringList &arguments = {});
    std::unique_ptr<NodeLink> join(const QString &name);
    QString aclPath() const { return keysDir.filePath(QStringLiteral("rules.acl")); }

    // Lives as long as the test object, so the key files serve all tests, and a rules file written
    // by one row is still there for the next.
    QTemporaryDir keysDir;
    // Replaced for each test row, so failure counts, lockouts and log text of one row cannot
    // affect another.
    std::unique_ptr<KavixServerProcess> server;
};

void TestKavixServerGuard::initTestCase()
{
    QVERIFY(keysDir.isValid());
    for (const QString &node : nodes)
        KavixServerProcess::writeKeyFile(keysDir.filePath(node + QStringLiteral(".key")),
                                         keysOf(node));
}

void TestKavixServerGuard::cleanup()
{
    // Qt Test calls this after each data row as well, and also after a failed check, so no server
    // outlives its row.
    server.reset();
}

bool TestKavixServerGuard::startServer(const QStringList &arguments)
{
    // The object stays in place when the start fails, so that badAccessRules can still read the
    // log.
    if (!server)
        server = std::make_unique<KavixServerProcess>();
    return server->start(keysDir.path(), arguments);
}

// Returns the link once it is authenticated, or null when it was closed, failed or refused, or
// when nothing happened within 5 seconds. A server must have been started before, as its port is
// asked for here.
std::unique_ptr<NodeLink> TestKavixServerGuard::join(const QString &name)
{
    auto link = std::make_unique<NodeLink>(name, keysOf(name));
    // The spies are attached before connecting so that no outcome can be missed.
    QSignalSpy authenticated(link.get(), &NodeLink::authenticated);
    QSignalSpy closed(link.get(), &NodeLink::closed);
    QSignalSpy failed(link.get(), &NodeLink::failed);
    QSignalSpy refused(link.get(), &NodeLink::refused);
    link->connectToServer(QStringLiteral("127.0.0.1"), server->port(), 5000);
    (void)QTest::qWaitFor(
        [&] {
            return authenticated.count() + closed.count() + failed.count() + refused.count() > 0;
        },
        5000);
    // The move has to be written out: a local inside a conditional expression is not moved by
    // itself, and a unique_ptr cannot be copied.
    return authenticated.count() > 0 ? std::move(link) : nullptr;
}

// The attack: requests in bulk to a node that answers each, and nothing read
// of the answers. The answering node and its other clients go on; only the
// flooder loses lines, its oldest, whole.
void TestKavixServerGuard::stallingReaderCutsOffNobody()
{
    // The stall timeout is set to a minute so that the flooder stays connected while it does not
    // read; the check for "dropping" below depends on that.
    QVERIFY(startServer({"--stall-timeout", "60000"}));
    auto panel = join("P");
    QVERIFY(panel);
    const QString padding(1000, QLatin1Char('x'));
    // "term1>P Stat 17" is answered with "P>term1 @Stat 17 xxx...". The padding turns a request of
    // some 20 bytes into an answer of over 1000, so the answers pile up far faster than the
    // requests.
    connect(panel.get(), &NodeLink::lineReceived, panel.get(), [&](const QString &line) {
        const QString from = line.section('>', 0, 0);
        panel->sendLine(
            QStringLiteral("P>%1 @Stat %2 %3").arg(from, line.section(' ', 2, 2), padding));
    });
    RawNode flooder;
    QVERIFY(flooder.join(server->port(), "term1", keysOf("term1")));
    // Only after joining, because the login itself has to read two lines.
    flooder.stopReading();
    auto client = join("term2");
    QVERIFY(client);
    QSignalSpy answers(client.get(), &NodeLink::lineReceived);

    const int count = 20000;
    for (int i = 0; i < count; ++i)
        flooder.socket.write("term1>P Stat " + QByteArray::number(i) + '\n');
    flooder.socket.flush();
    // While the flooder's answers pile up, another client's requests are answered.
    for (int i = 0; i < 20; ++i) {
        client->sendLine(QStringLiteral("term2>P Stat c%1").arg(i));
        QTRY_COMPARE_WITH_TIMEOUT(answers.count(), i + 1, 10000);
        QVERIFY(answers.last().first().toString().startsWith(
            QStringLiteral("P>term2 @Stat c%1 ").arg(i)));
    }
    QCOMPARE(panel->state(), NodeLink::Authenticated);
    QTRY_VERIFY_WITH_TIMEOUT(server->log().contains("lost its oldest lines"), 20000);
    QVERIFY(!server->log().contains("dropping"));

    // The flooder, reading at last, finds whole lines, the newest last.
    const QByteArrayList lines = flooder.readLines(count, 5000);
    // Fewer than were asked for proves that lines were lost; the lower bound after it proves that
    // the queue was not simply emptied.
    QVERIFY2(lines.size() < count, qPrintable(QString::number(lines.size())));
    QVERIFY(lines.size() > 100);
    for (const QByteArray &line : lines)
        QVERIFY2(line.startsWith("P>term1 @Stat ") && line.endsWith(padding.toLatin1()),
                 line.left(40).constData());
    // Split at spaces, "P>term1 @Stat 19999 xxx" has the number at index 2. The last request was
    // 19999, so its answer must have survived.
    QCOMPARE(lines.last().split(' ').value(2), QByteArray::number(count - 1));
}

// A flood to a receiver that is behind cannot push out the lines of other
// senders to it: once the flooder fills more than half of the queue, it is
// the flooder's new lines that go.
void TestKavixServerGuard::floodKeepsOthersLines()
{
    QVERIFY(startServer());
    RawNode receiver;
    QVERIFY(receiver.join(server->port(), "P", keysOf("P")));
    receiver.stopReading();
    RawNode flooder;
    QVERIFY(flooder.join(server->port(), "term1", keysOf("term1")));
    auto device = join("mfc2");
    QVERIFY(device);
    const QByteArray padding(1000, 'x');
    const auto flood = [&](int from, int count) {
        for (int i = from; i < from + count; ++i)
            flooder.socket.write("term1>P L" + QByteArray::number(i) + ' ' + padding + '\n');
        flooder.socket.flush();
    };
    // About 10 MB for a receiver that does not read. The log line awaited next shows that its
    // queue has overflowed before the device sends anything.
    flood(0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(server->log().contains("lost its oldest lines"), 20000);
    for (int i = 0; i < 50; ++i)
        device->sendLine(QStringLiteral("mfc2>P _ChangedValue %1").arg(i));
    // The device's lines are in the queue before the flooder's next ones.
    device->sendLine(QStringLiteral("mfc2>mfc2 mark"));
    QSignalSpy atDevice(device.get(), &NodeLink::lineReceived);
    // The mark was sent after the 50 lines on the same connection, so its return is taken as the
    // sign that the server has dealt with them.
    QTRY_COMPARE_WITH_TIMEOUT(atDevice.count(), 1, 10000);
    flood(10000, 10000);

    QByteArrayList fromDevice;
    // 20050 is everything sent: two floods of 10000 and the device's 50. The flooder's socket is
    // passed along because much of the second flood may still wait in this process and must be
    // written while reading.
    const QByteArrayList lines = receiver.readLines(20050, 5000, &flooder.socket);
    for (const QByteArray &line : lines)
        if (line.startsWith("mfc2>"))
            fromDevice << line;
    // Exactly 50, and below in the order sent: none lost, doubled or swapped.
    QCOMPARE(fromDevice.size(), 50);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(fromDevice.at(i), "mfc2>P _ChangedValue " + QByteArray::number(i));
    QVERIFY(server->log().contains("lost new lines from term1"));
}

void TestKavixServerGuard::stallingReceiverIsDropped()
{
    QVERIFY(startServer({"--stall-timeout", "300"}));
    RawNode receiver;
    QVERIFY(receiver.join(server->port(), "term2", keysOf("term2")));
    receiver.stopReading();
    RawNode flooder;
    QVERIFY(flooder.join(server->port(), "term1", keysOf("term1")));
    const QByteArray padding(1000, 'x');
    for (int i = 0; i < 20000; ++i)
        flooder.socket.write("term1>term2 L" + QByteArray::number(i) + ' ' + padding + '\n');
    // Sent last and to the flooder itself, it marks the end: when it comes back, the server has
    // worked through the flood.
    flooder.socket.write("term1>term1 ping\n");
    QTRY_VERIFY_WITH_TIMEOUT(
        server->log().contains(
            QRegularExpression("dropping term2 .*: read nothing of \\d+ waiting bytes for 300 ms")),
        20000);
    // The sender goes on: its lines to the gone node are dropped (those that
    // reach the server after the drop are answered as undeliverable), and the
    // last one comes back.
    QByteArrayList lines;
    // The macro evaluates its expression repeatedly, so the lines are added up; a ping found in
    // one round is still there in the next.
    QTRY_VERIFY_WITH_TIMEOUT((lines += flooder.readLines(1, 100)).contains("term1>term1 ping"),
                             30000);
    QCOMPARE(lines.last(), QByteArray("term1>term1 ping"));
    lines.removeLast();
    // Apart from the ping, the flooder may only receive notices that term2 is gone. Their number
    // depends on timing and is not checked.
    for (const QByteArray &line : lines)
        QCOMPARE(line, QByteArray("System>term1 Er:node term2 is not connected"));
}

void TestKavixServerGuard::unauthenticatedConnectionsBounded()
{
    // The long authentication timeout keeps the three silent connections from expiring and freeing
    // their places during the test.
    QVERIFY(startServer({"--max-unauthenticated", "3", "--auth-timeout", "60000"}));
    // An authenticated node takes none of the three places: with term1 connected, three more
    // connections are still challenged.
    auto term1 = join("term1");
    QVERIFY(term1);
    RawNode pending[3];
    for (RawNode &p : pending) {
        QVERIFY(p.open(server->port()));
        // The challenge shows that the server has accepted the connection and counts it; without
        // this wait the fourth could overtake one of the three.
        QVERIFY(QTest::qWaitFor([&] { return p.socket.canReadLine(); }, 5000));
    }
    RawNode refused;
    QVERIFY(refused.open(server->port()));
    QTRY_COMPARE_WITH_TIMEOUT(refused.socket.state(), QAbstractSocket::UnconnectedState, 5000);
    // Closed without a challenge, so not a single byte came.
    QCOMPARE(refused.socket.bytesAvailable(), 0);
    QVERIFY(server->log().contains("3 connections not authenticated yet"));

    pending[0].socket.abort();
    // The place is free only once the server has noticed the disconnect, hence the wait before
    // term2 tries.
    QTRY_VERIFY_WITH_TIMEOUT(server->log().contains("disconnected 127.0.0.1:"), 5000);
    QVERIFY(join("term2"));
}

// 64 connections from one address that never answer: only 8 are taken, and a
// node from elsewhere still joins.
void TestKavixServerGuard::slotsFilledFromOneAddress()
{
    QVERIFY(startServer({"--auth-timeout", "60000"}));
    std::vector<std::unique_ptr<RawNode>> held;
    for (int i = 0; i < 64; ++i) {
        held.push_back(std::make_unique<RawNode>());
        // The system completes a connection before the server decides about it, so opening
        // succeeds even for those the server then closes.
        QVERIFY(held.back()->open(server->port(), "127.0.0.2"));
    }
    // Counts the connections that were sent a challenge. Nothing reads these sockets, so the data
    // stays and is counted on each poll.
    const auto challenged = [&] {
        return std::count_if(held.cbegin(), held.cend(), [](const auto &node) {
            return node->socket.bytesAvailable() > 0 || node->socket.canReadLine();
        });
    };
    // The count passes 8 on its way up if more are taken; the log line awaited next shows that the
    // limit was what stopped it.
    QTRY_COMPARE_WITH_TIMEOUT(challenged(), 8, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(
        server->log().contains("8 connections from 127.0.0.2 not authenticated yet"), 5000);
    QVERIFY(join("term1"));
}

void TestKavixServerGuard::lockouts_data()
{
    // Wrong answers, each "ADDRESS" for term1 or "ADDRESS NAME" (one per
    // failure), then a right answer for term1 from `rightFrom`.
    QTest::addColumn<QStringList>("wrongFrom");
    QTest::addColumn<QString>("rightFrom");
    QTest::addColumn<bool>("admitted");
    // Five failures are the threshold for a lockout; the row with four shows that one fewer does
    // no harm.
    const QStringList fiveFromTwo(5, QStringLiteral("127.0.0.2"));
    QTest::newRow("5 from .2, right from .1") << fiveFromTwo << "127.0.0.1" << true;
    QTest::newRow("5 from .2, right from .2") << fiveFromTwo << "127.0.0.2" << false;
    QTest::newRow("30 from .2, right from .1")
        << QStringList(30, QStringLiteral("127.0.0.2")) << "127.0.0.1" << true;
    QTest::newRow("4 from .2, right from .2")
        << QStringList(4, QStringLiteral("127.0.0.2")) << "127.0.0.2" << true;
    // Spread over addresses: the name is refused to those that failed only.
    const QStringList spread{"127.0.0.2", "127.0.0.3", "127.0.0.2", "127.0.0.3", "127.0.0.4"};
    QTest::newRow("spread, right from .3") << spread << "127.0.0.3" << false;
    QTest::newRow("spread, right from .5") << spread << "127.0.0.5" << true;
    // The address alone: names without keys are not counted per name.
    const QStringList ghosts{"127.0.0.2 ghost1", "127.0.0.2 ghost2", "127.0.0.2 ghost3",
                             "127.0.0.2 ghost4", "127.0.0.2 ghost5"};
    QTest::newRow("5 unknown names from .2, right from .2") << ghosts << "127.0.0.2" << false;
    QTest::newRow("5 unknown names from .2, right from .1") << ghosts << "127.0.0.1" << true;
}

// A keyless client answering wrongly in a node's name locks out its own
// address, not the node.
void TestKavixServerGuard::lockouts()
{
    QFETCH(QStringList, wrongFrom);
    QFETCH(QString, rightFrom);
    QFETCH(bool, admitted);
    QVERIFY(startServer({"--lockout", "60000"}));
    for (const QString &attempt : wrongFrom) {
        RawNode guess;
        const QString name = attempt.section(' ', 1, 1);
        // Must fail in every round, whether the key is found wrong or the address is already
        // locked out.
        QVERIFY(!guess.join(server->port(), name.isEmpty() ? QStringLiteral("term1") : name,
                            {QStringLiteral("guess")}, attempt.section(' ', 0, 0)));
    }
    RawNode right;
    QCOMPARE(right.join(server->port(), "term1", keysOf("term1"), rightFrom), admitted);
    if (wrongFrom.size() >= 5)
        QVERIFY(server->log().contains(QRegularExpression("refusing .* for 60000 ms: 5 failed")));
}

// Cycling challenges until one selects the key of a seen answer: closing
// without an answer counts as a failure for the address.
void TestKavixServerGuard::unansweredChallengesCount()
{
    QVERIFY(startServer({"--lockout", "60000"}));
    for (int i = 0; i < 5; ++i) {
        RawNode cycler;
        QVERIFY(cycler.open(server->port(), "127.0.0.2"));
        // Waits for the challenge, as the failure to be counted is a challenge left unanswered.
        QVERIFY(QTest::qWaitFor([&] { return cycler.socket.canReadLine(); }, 5000));
        cycler.socket.abort();
    }
    QTRY_VERIFY_WITH_TIMEOUT(server->log().contains("refusing 127.0.0.2 for 60000 ms"), 5000);
    RawNode replay;
    // The keys are right here, so only the lockout of the address can be the reason for the
    // refusal.
    QVERIFY(!replay.join(server->port(), "term1", keysOf("term1"), "127.0.0.2"));
    RawNode elsewhere;
    QVERIFY(elsewhere.join(server->port(), "term1", keysOf("term1")));
}

void TestKavixServerGuard::acceptPausesWithoutDescriptors()
{
#if defined(__SANITIZE_ADDRESS__)
    // UBSan's type check reads files of its own: out of descriptors it reports a
    // false "invalid vptr" and ends the server.
    QSKIP("the sanitizer runtime needs file descriptors of its own");
#endif
    QVERIFY(startServer({"--auth-timeout", "60000"}));
    // Whatever the server opens on its first connection is open by now.
    auto term2 = join("term2");
    QVERIFY(term2);
    // Leaves room for 10 more descriptors while 30 connections are about to come.
    QVERIFY(server->limitDescriptors(server->openDescriptors() + 10));
    QElapsedTimer elapsed;
    elapsed.start();
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < 30; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        // Does not wait: the connections are made while the event loop runs in the check below.
        sockets.back()->connectToHost(QHostAddress::LocalHost, server->port());
    }
    QTRY_VERIFY2_WITH_TIMEOUT(server->log().contains("cannot accept connections"),
                              qPrintable(server->log()), 10000);
    sockets.clear();
    // Once descriptors are free again, the server accepts again.
    std::unique_ptr<NodeLink> term1;
    // Each try is a complete join that can itself take up to 5 seconds, so the timeout leaves room
    // for several.
    QTRY_VERIFY2_WITH_TIMEOUT((term1 = join("term1")) != nullptr, qPrintable(server->log()), 20000);
    const qsizetype logged = server->log().count("cannot accept connections");
    // Allows one log line per second begun: after 3400 ms, 3400 / 1000 + 1 gives 4. A server
    // retrying without a pause would log far more.
    QVERIFY2(logged <= elapsed.elapsed() / 1000 + 1, qPrintable(QString::number(logged)));
}

// 2000 malformed lines make a few log lines whose counts add up to 2000.
void TestKavixServerGuard::floodOfBadLinesLogsCounts()
{
    QVERIFY(startServer());
    auto term1 = join("term1");
    QVERIFY(term1);
    QSignalSpy received(term1.get(), &NodeLink::lineReceived);
    QElapsedTimer elapsed;
    elapsed.start();
    const int count = 2000;
    for (int i = 0; i < count; ++i)
        term1->sendLine(QStringLiteral("garbage %1").arg(i));
    term1->sendLine("term1>term1 end");
    // The garbage gets no answer, so the only line to come back is the end marker, sent after all
    // of it.
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 10000);
    const QRegularExpression more("(\\d+) more like this within 1000 ms: ");
    int total = 0;
    qsizetype logLines = 0;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // Starts from zero because each poll counts the whole log again. A plain line stands
            // for one dropped line, a summary for the number it names: one plain line and "1999
            // more like this" make 2000.
            total = 0;
            const QStringList log = server->log().split('\n');
            const QStringList about = log.filter("dropped line from term1: not SENDER");
            logLines = about.size();
            for (const QString &line : about) {
                const auto match = more.match(line);
                total += match.hasMatch() ? match.captured(1).toInt() : 1;
            }
            return total == count;
        }(),
        10000);
    // Two lines per second begun, the first of its kind and the summary: 2500 ms allow 2 * (2 + 1)
    // = 6.
    QVERIFY2(logLines <= 2 * (elapsed.elapsed() / 1000 + 1), qPrintable(QString::number(logLines)));
}

void TestKavixServerGuard::keysSentAsLinesNotLogged()
{
    QVERIFY(startServer());
    auto term1 = join("term1");
    QVERIFY(term1);
    QSignalSpy received(term1.get(), &NodeLink::lineReceived);
    // Each key goes out in three ways: as a malformed line, to a node that is not connected, and
    // under a sender name that is not term1's. Each could lead the server to log the line.
    for (const QString &key : keysOf("term1")) {
        term1->sendLine(key);
        term1->sendLine(QStringLiteral("term1>nobody ") + key);
        term1->sendLine(QStringLiteral("vb1>term1 ") + key);
    }
    term1->sendLine("term1>term1 end");
    // The lines to nobody are answered as not delivered, without the key.
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 3, 10000);
    QCOMPARE(received.last().first().toString(), QStringLiteral("term1>term1 end"));
    QCOMPARE(received.first().first().toString(),
             QStringLiteral("System>term1 Er:node nobody is not connected"));
    // The counts of the second of each kind follow a second later.
    QTRY_COMPARE_WITH_TIMEOUT(server->log().count("more like this"), 3, 10000);
    const QString log = server->log();
    QVERIFY(log.contains("holding a key, not shown"));
    for (const QString &key : keysOf("term1"))
        QVERIFY2(!log.contains(key), qPrintable(log));
}

void TestKavixServerGuard::accessRules_data()
{
    // `line` is what the sender writes, `receiver` the node that must get it unchanged, and
    // `answer` what the server must send back. An empty receiver or answer means that none is
    // expected.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("answer");
    QTest::newRow("term1 to term2") << "term1>term2 X 1"
                                    << "term2"
                                    << "";
    QTest::newRow("term1 to P") << "term1>P X 1"
                                << ""
                                << "System>term1 Er:not allowed to send to P";
    // Rules name whole nodes, so term1.4 is judged as term1 and P.9 as P, while the answer repeats
    // the full names.
    QTest::newRow("term1.4 to P.9") << "term1.4>P.9 X 1"
                                    << ""
                                    << "System>term1.4 Er:not allowed to send to P.9";
    QTest::newRow("term2 to any node") << "term2>P X 1"
                                       << "P"
                                       << "";
    QTest::newRow("any node to Q") << "mfc2.3>Q.1 X 1"
                                   << "Q"
                                   << "";
    QTest::newRow("Q to term2, not granted") << "Q>term2 X 1"
                                             << ""
                                             << "System>Q Er:not allowed to send to term2";
    // The rule for mfc2 covers its channel ch1, and the rule for P covers P.3.
    QTest::newRow("P watches mfc2.ch1") << "P.3>System flgon mfc2.ch1"
                                        << ""
                                        << "System>P.3 @flgon mfc2.ch1";
    QTest::newRow("term1 may not watch mfc2") << "term1>System flgon mfc2"
                                              << ""
                                              << "System>term1 Er:not allowed to watch mfc2";
    QTest::newRow("Q watches term2") << "Q>System flgon term2"
                                     << ""
                                     << "System>Q @flgon term2";
    QTest::newRow("Q may not watch mfc2") << "Q>System flgon mfc2"
                                          << ""
                                          << "System>Q Er:not allowed to watch mfc2";
}

void TestKavixServerGuard::accessRules()
{
    QFETCH(QString, line);
    QFETCH(QString, receiver);
    QFETCH(QString, answer);
    // The key file helper serves here for writing plain lines. The rules also exercise comments,
    // the wildcard on either side and a list of names.
    KavixServerProcess::writeKeyFile(aclPath(),
                                     {"# rules for the test", "term1 may send to term2",
                                      "term2 may send to *   # anyone", "* may send to Q",
                                      "P may watch mfc2", "Q may watch term1, term2"});
    QVERIFY(startServer({"--acl", aclPath()}));
    std::map<QString, std::unique_ptr<NodeLink>> links;
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    for (const QString &node : nodes) {
        links[node] = join(node);
        QVERIFY(links[node]);
        // Attached after the join, so the counts below start with the line under test.
        spies[node] = std::make_unique<QSignalSpy>(links[node].get(), &NodeLink::lineReceived);
    }
    // "mfc2.3>Q.1 X 1" gives "mfc2.3" and then "mfc2", the node whose link has to send it.
    const QString sender = line.section('>', 0, 0).section('.', 0, 0);
    links[sender]->sendLine(line);
    if (!receiver.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(spies[receiver]->count(), 1, 5000);
        QCOMPARE(spies[receiver]->first().first().toString(), line);
    }
    if (!answer.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(spies[sender]->count(), 1, 5000);
        QCOMPARE(spies[sender]->first().first().toString(), answer);
    }
    // Checked after the expected line has arrived, so that a copy sent to another node has had
    // some time to show up.
    for (const QString &node : nodes)
        if (node != receiver && node != sender)
            QCOMPARE(spies[node]->count(), 0);
}

void TestKavixServerGuard::badAccessRules_data()
{
    QTest::addColumn<QStringList>("rules");
    QTest::addColumn<QString>("logged");
    // An empty list means that no rules file is written at all.
    QTest::newRow("no file") << QStringList() << "cannot read";
    QTest::newRow("unknown verb") << QStringList{"term1 may shout at term2"} << ":1: not \"NODE";
    QTest::newRow("sub-node") << QStringList{"# ok", "term1.3 may send to term2"} << ":2: not";
    QTest::newRow("empty name in list") << QStringList{"term1 may send to a,,b"} << ":1: not";
}

void TestKavixServerGuard::badAccessRules()
{
    QFETCH(QStringList, rules);
    QFETCH(QString, logged);
    // The directory is shared by all tests, so a file left by an earlier row would spoil the case
    // without one.
    QFile::remove(aclPath());
    if (!rules.isEmpty())
        KavixServerProcess::writeKeyFile(aclPath(), rules);
    // Has to be set before the start, and makes the test fail if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("kavix-server did not start"));
    QVERIFY(!startServer({"--acl", aclPath()}));
    QVERIFY2(server->log().contains(logged), qPrintable(server->log()));
}

// No GUI is needed, but an application object is, since sockets and the polling rely on an event
// loop.
QTEST_GUILESS_MAIN(TestKavixServerGuard)
#include "tst_kavixserverguard.moc"
