/*
 * Drives a kavix-server process with NodeLink clients and checks login, routing, event fan-out,
 * errors for undeliverable lines and size limits. init starts a new server before each test and
 * each data row, while the key files are written once and shared. Tests mostly build on three
 * helpers: join gives a logged-in link, subscribe waits for the confirmation, and linesUntil
 * collects what came before a sentinel line. The sentinel turns "nothing arrived" into something
 * that can be checked without waiting for a timeout.
 */
#include <memory>

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "link/nodelink.h"
#include "kavixserverprocess.h"

namespace {

// The keys are built from the node's name, so no two nodes share one: P gets "P-key-a", "P-key b"
// and "P-key-c". The blank in the second one checks that keys may contain blanks.
QStringList keysOf(const QString &node)
{
    return {node + QStringLiteral("-key-a"), node + QStringLiteral("-key b"),
            node + QStringLiteral("-key-c")};
}

// The nodes that have a key file. Names used in the tests but not listed here, such as ghost or
// nobody, are unknown to the server.
const QStringList nodes{"term1", "term2", "P", "Q", "mfc2"};

} // namespace

// kavix-server as a process, driven by NodeLink clients in this process.
class TestKavixServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusesAnswer_data();
    void refusesAnswer();
    void routes_data();
    void routes();
    void fansOutEvents_data();
    void fansOutEvents();
    void subscriptionsEnd();
    void answersUndeliverable_data();
    void answersUndeliverable();
    void longLines_data();
    void longLines();
    void dropsUnauthenticated_data();
    void dropsUnauthenticated();

private:
    // An empty key list means the node's own keys from keysOf.
    std::unique_ptr<NodeLink> join(const QString &name, const QStringList &keys = {});
    bool subscribe(NodeLink &link, const QString &subscriber, const QString &target,
                   const QString &command = QStringLiteral("flgon"));
    QStringList linesUntil(QSignalSpy &spy, const QString &sentinel);
    void verifyNoKeyLogged();

    // The key directory lasts for the whole run, the server for a single row.
    QTemporaryDir keysDir;
    std::unique_ptr<KavixServerProcess> server;
};

void TestKavixServer::initTestCase()
{
    QVERIFY(keysDir.isValid());
    for (const QString &node : nodes)
        KavixServerProcess::writeKeyFile(keysDir.filePath(node + QStringLiteral(".key")),
                                         keysOf(node));
}

// Qt Test calls this before each data row as well, so connections, subscriptions and logged text
// do not leak from one row to the next. The timeout of 1000 ms lets the silent row of
// dropsUnauthenticated end well within its 5 s wait.
void TestKavixServer::init()
{
    server = std::make_unique<KavixServerProcess>();
    QVERIFY(
        server->start(keysDir.path(), {QStringLiteral("--auth-timeout"), QStringLiteral("1000")}));
}

void TestKavixServer::cleanup()
{
    server.reset();
}

// Returns null when the login does not succeed within 5 s, so callers check the pointer before
// using it. The caller owns the link and must keep it as long as the node is to stay connected.
std::unique_ptr<NodeLink> TestKavixServer::join(const QString &name, const QStringList &keys)
{
    auto link = std::make_unique<NodeLink>(name, keys.isEmpty() ? keysOf(name) : keys);
    // Set up before connecting, so the signal cannot be missed.
    QSignalSpy authenticated(link.get(), &NodeLink::authenticated);
    link->connectToServer(QStringLiteral("127.0.0.1"), server->port());
    if (!authenticated.wait(5000))
        return nullptr;
    return link;
}

bool TestKavixServer::subscribe(NodeLink &link, const QString &subscriber, const QString &target,
                                const QString &command)
{
    // Waits for the server's confirmation, because an event sent over another connection could
    // otherwise overtake the subscription. For P.9 and mfc2 it sends "P.9>System flgon mfc2" and
    // expects "System>P.9 @flgon mfc2".
    QSignalSpy received(&link, &NodeLink::lineReceived);
    link.sendLine(subscriber + QStringLiteral(">System ") + command + QLatin1Char(' ') + target);
    const QString answer = QStringLiteral("System>%1 @%2 %3").arg(subscriber, command, target);
    return QTest::qWaitFor(
        [&] {
            return std::any_of(received.cbegin(), received.cend(),
                               [&](const QList<QVariant> &args) { return args.first() == answer; });
        },
        5000);
}

// Lines that arrived before the sentinel; lines on one route keep their order.
QStringList TestKavixServer::linesUntil(QSignalSpy &spy, const QString &sentinel)
{
    // Compares whole lines, so a line that merely contains the sentinel text does not end the
    // collection.
    const auto has = [&] {
        return std::any_of(spy.cbegin(), spy.cend(),
                           [&](const QList<QVariant> &args) { return args.first() == sentinel; });
    };
    QStringList lines;
    if (!QTest::qWaitFor(has, 5000))
        return {QStringLiteral("no sentinel")};
    for (const QList<QVariant> &args : std::as_const(spy)) {
        if (args.first() == sentinel)
            break;
        lines << args.first().toString();
    }
    return lines;
}

void TestKavixServer::verifyNoKeyLogged()
{
    // Looks for the keys of each known node, not only the one that tried to log in, so a key read
    // from a file and then logged is found too.
    const QString log = server->log();
    for (const QString &node : nodes)
        for (const QString &key : keysOf(node))
            QVERIFY2(!log.contains(key), qPrintable(key));
}

void TestKavixServer::refusesAnswer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("alreadyConnected");
    // Each row fails for another reason: a wrong key, valid keys of a different node, a node
    // without a key file, the name System that the server itself uses, and right keys for a name
    // already in use.
    QTest::newRow("wrong key") << "term1" << QStringList{"nope"} << false;
    QTest::newRow("key of another node") << "term1" << keysOf("term2") << false;
    QTest::newRow("unknown node") << "ghost" << keysOf("ghost") << false;
    QTest::newRow("System") << "System" << keysOf("System") << false;
    QTest::newRow("name already connected") << "term1" << keysOf("term1") << true;
}

void TestKavixServer::refusesAnswer()
{
    QFETCH(QString, name);
    QFETCH(QStringList, keys);
    QFETCH(bool, alreadyConnected);
    // Declared outside the if so that the first link stays connected while the second one tries
    // the same name.
    std::unique_ptr<NodeLink> first;
    if (alreadyConnected) {
        first = join(name);
        QVERIFY(first);
    }

    // Uses a plain link instead of join, which would return null and hide how the login was
    // refused.
    NodeLink link(name, keys);
    QSignalSpy refused(&link, &NodeLink::refused);
    link.connectToServer(QStringLiteral("127.0.0.1"), server->port());
    QVERIFY(refused.wait(5000));
    // The text is the same in each row, so the client does not learn whether the name or the key
    // was wrong.
    QCOMPARE(refused.first().first().toString(), QStringLiteral("Er:auth refused"));
    QCOMPARE(link.state(), NodeLink::Closed);
    // The log comes from another process and may lag behind the answer; waiting for it here also
    // makes the later search for keys cover the refusal.
    QTRY_VERIFY_WITH_TIMEOUT(server->log().contains(QLatin1String("refused")), 5000);

    if (first) {
        // The node already there keeps its connection.
        QSignalSpy received(first.get(), &NodeLink::lineReceived);
        first->sendLine(name + QStringLiteral(">") + name + QStringLiteral(" still here"));
        // The line is addressed to its own sender and serves as the sentinel: an empty list means
        // it came back through the server with nothing before it.
        QCOMPARE(
            linesUntil(received, name + QStringLiteral(">") + name + QStringLiteral(" still here")),
            QStringList());
    }
    verifyNoKeyLogged();
}

void TestKavixServer::routes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<QString>("logged");
    // A sender is accepted when the part before its dot is the node's own name. The rows with term
    // and term1x make sure that this is an exact match and not a comparison of prefixes.
    QTest::newRow("own node") << "term1>term2 Hello 1" << true << "";
    QTest::newRow("own sub-node to sub-node") << "term1.7>term2.x SetGas Ar 20" << true << "";
    QTest::newRow("blanks kept") << "term1>term2  Two\tblanks " << true << "";
    QTest::newRow("other node's name") << "vb1>term2 ChOn 3" << false << "sender vb1";
    QTest::newRow("prefix of own name") << "term>term2 X" << false << "sender term";
    QTest::newRow("own name as prefix") << "term1x>term2 X" << false << "sender term1x";
    QTest::newRow("unknown receiver") << "term1>nobody X" << false << "node nobody";
    QTest::newRow("no command") << "term1>term2" << false << "not SENDER>RECEIVER";
}

void TestKavixServer::routes()
{
    QFETCH(QString, line);
    QFETCH(bool, delivered);
    QFETCH(QString, logged);
    auto term1 = join(QStringLiteral("term1"));
    auto term2 = join(QStringLiteral("term2"));
    QVERIFY(term1 && term2);
    QSignalSpy received(term2.get(), &NodeLink::lineReceived);

    term1->sendLine(line);
    // Follows the tested line on the same route, so a line that was delivered must show up before
    // it. It also proves that a rejected line does not cost term1 its connection.
    term1->sendLine(QStringLiteral("term1>term2 sentinel"));
    QCOMPARE(linesUntil(received, QStringLiteral("term1>term2 sentinel")),
             delivered ? QStringList{line} : QStringList());
    // The text is set only for rejected lines; delivered ones are checked by what term2 receives.
    if (!logged.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(server->log().contains(logged), 5000);
}

void TestKavixServer::fansOutEvents_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QStringList>("atP");
    QTest::addColumn<QStringList>("atQ");
    // The server drops the Ev marker, with or without a second underscore: _Ev_ChangedValue
    // arrives as _ChangedValue and _EvNewStat as _NewStat, while _ChangedIsOn passes as it is. The
    // receiver System is replaced by the subscribed node.
    QTest::newRow("mfc2.ch1>System _Ev_ChangedValue 4.5")
        << "mfc2.ch1>System _Ev_ChangedValue 4.5" << QStringList{"mfc2.ch1>P _ChangedValue 4.5"}
        << QStringList{"mfc2.ch1>Q _ChangedValue 4.5"};
    QTest::newRow("mfc2>System _EvNewStat Valve 1")
        << "mfc2>System _EvNewStat Valve 1" << QStringList{"mfc2>P _NewStat Valve 1"}
        << QStringList{"mfc2>Q _NewStat Valve 1"};
    QTest::newRow("mfc2>System _ChangedIsOn 3 1")
        << "mfc2>System _ChangedIsOn 3 1" << QStringList{"mfc2>P _ChangedIsOn 3 1"}
        << QStringList{"mfc2>Q _ChangedIsOn 3 1"};
    // Nobody subscribes to mfc2.ch2 itself; the event arrives through the subscription to the
    // whole node mfc2.
    QTest::newRow("mfc2.ch2>System _Ev_ChangedValue 1")
        << "mfc2.ch2>System _Ev_ChangedValue 1" << QStringList{"mfc2.ch2>P _ChangedValue 1"}
        << QStringList{"mfc2.ch2>Q _ChangedValue 1"};
}

void TestKavixServer::fansOutEvents()
{
    QFETCH(QString, event);
    QFETCH(QStringList, atP);
    QFETCH(QStringList, atQ);
    auto p = join(QStringLiteral("P"));
    auto q = join(QStringLiteral("Q"));
    auto mfc = join(QStringLiteral("mfc2"));
    QVERIFY(p && q && mfc);
    // P is reached through two sub-nodes and both targets, Q through both targets: once each,
    // addressed to the node.
    QVERIFY(subscribe(*p, "P.9", "mfc2"));
    QVERIFY(subscribe(*p, "P.3", "mfc2.ch1"));
    QVERIFY(subscribe(*p, "P.9", "mfc2.ch1"));
    QVERIFY(subscribe(*q, "Q", "mfc2.ch1"));
    QVERIFY(subscribe(*q, "Q", "mfc2"));
    // Subscribing twice is deliberate: the server confirms it again, yet Q must still get the
    // event once.
    QVERIFY(subscribe(*q, "Q", "mfc2"));

    // Created after the subscriptions, so their confirmations are not among the lines compared.
    QSignalSpy atPSpy(p.get(), &NodeLink::lineReceived);
    QSignalSpy atQSpy(q.get(), &NodeLink::lineReceived);
    mfc->sendLine(event);
    // P and Q each need an end line of their own; both follow the event on the connection of mfc2.
    mfc->sendLine(QStringLiteral("mfc2>P end"));
    mfc->sendLine(QStringLiteral("mfc2>Q end"));
    QCOMPARE(linesUntil(atPSpy, QStringLiteral("mfc2>P end")), atP);
    QCOMPARE(linesUntil(atQSpy, QStringLiteral("mfc2>Q end")), atQ);
}

// Ends a subscription in the two possible ways shown here, P by flgoff and Q by leaving, and
// expects an event afterwards to reach neither.
void TestKavixServer::subscriptionsEnd()
{
    auto p = join(QStringLiteral("P"));
    auto q = join(QStringLiteral("Q"));
    auto mfc = join(QStringLiteral("mfc2"));
    QVERIFY(p && q && mfc);
    QVERIFY(subscribe(*p, "P.9", "mfc2"));
    QVERIFY(subscribe(*q, "Q", "mfc2"));
    QVERIFY(subscribe(*p, "P.9", "mfc2", "flgoff"));
    QSignalSpy closed(q.get(), &NodeLink::closed);
    q->close();
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 5000);
    // Q can come back only after the server has noticed that it left; before that the name would
    // be refused as already connected.
    QTRY_VERIFY_WITH_TIMEOUT(server->log().contains(QLatin1String("disconnected Q")), 5000);
    q = join(QStringLiteral("Q"));
    QVERIFY(q);

    // The new Q has not subscribed again, so an event here would mean that the old subscription
    // outlived its connection.
    QSignalSpy atP(p.get(), &NodeLink::lineReceived);
    QSignalSpy atQ(q.get(), &NodeLink::lineReceived);
    mfc->sendLine(QStringLiteral("mfc2>System _Ev_ChangedValue 2"));
    mfc->sendLine(QStringLiteral("mfc2>P end"));
    mfc->sendLine(QStringLiteral("mfc2>Q end"));
    QCOMPARE(linesUntil(atP, QStringLiteral("mfc2>P end")), QStringList());
    QCOMPARE(linesUntil(atQ, QStringLiteral("mfc2>Q end")), QStringList());
}

void TestKavixServer::answersUndeliverable_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer");
    // The error goes to the exact sender, sub-node included, and names the receiver as it was
    // written. A reply is answered like a request, a tab ends the receiver as a blank does, and a
    // leading blank is skipped.
    QTest::newRow("to a node never there") << "term1>nobody SetGas Ar 20"
                                           << "System>term1 Er:node nobody is not connected";
    QTest::newRow("sub-node to sub-node") << "term1.7>nobody.3 IsOn 3"
                                          << "System>term1.7 Er:node nobody.3 is not connected";
    QTest::newRow("a reply") << "term1>nobody @Stat x"
                             << "System>term1 Er:node nobody is not connected";
    QTest::newRow("tab after the receiver") << "term1>nobody\tX"
                                            << "System>term1 Er:node nobody is not connected";
    QTest::newRow("leading blank") << " term1.2>nobody X"
                                   << "System>term1.2 Er:node nobody is not connected";
    QTest::newRow("to a node that left") << "term1>term2 ChOn 3"
                                         << "System>term1 Er:node term2 is not connected";
}

// A line that cannot be delivered is answered, so that its sender knows.
void TestKavixServer::answersUndeliverable()
{
    QFETCH(QString, line);
    QFETCH(QString, answer);
    auto term1 = join(QStringLiteral("term1"));
    auto term2 = join(QStringLiteral("term2"));
    QVERIFY(term1 && term2);
    QSignalSpy closed(term2.get(), &NodeLink::closed);
    // Matters for the row in which term2 has left; the others address nobody.
    term2->close();
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 5000);
    // Without this wait the server might still count term2 as connected and deliver the line
    // instead of answering it.
    QTRY_VERIFY_WITH_TIMEOUT(server->log().contains(QLatin1String("disconnected term2")), 5000);
    QSignalSpy received(term1.get(), &NodeLink::lineReceived);

    term1->sendLine(line);
    // term1 writes to itself, so the error must come back ahead of the sentinel and be the only
    // line there.
    term1->sendLine(QStringLiteral("term1>term1 sentinel"));
    QCOMPARE(linesUntil(received, QStringLiteral("term1>term1 sentinel")), QStringList{answer});
}

void TestKavixServer::longLines_data()
{
    QTest::addColumn<int>("maxLine");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("delivered");
    // A maxLine of 0 keeps the server's default of 65536 bytes. The limit is inclusive: a line of
    // exactly that size passes and one byte more does not.
    QTest::newRow("65536 bytes") << 0 << 65536 << true;
    QTest::newRow("65537 bytes") << 0 << 65537 << false;
    QTest::newRow("1 MiB") << 0 << 1024 * 1024 << false;
    QTest::newRow("--max-line 300, 300 bytes") << 300 << 300 << true;
    QTest::newRow("--max-line 300, 301 bytes") << 300 << 301 << false;
}

void TestKavixServer::longLines()
{
    QFETCH(int, maxLine);
    QFETCH(int, size);
    QFETCH(bool, delivered);
    if (maxLine > 0) {
        // Replaces the server that init started, so the links must be joined after this point.
        server = std::make_unique<KavixServerProcess>();
        QVERIFY(server->start(keysDir.path(),
                              {QStringLiteral("--max-line"), QString::number(maxLine)}));
    }
    auto term1 = join(QStringLiteral("term1"));
    auto term2 = join(QStringLiteral("term2"));
    QVERIFY(term1 && term2);
    QSignalSpy received(term2.get(), &NodeLink::lineReceived);
    QString line = QStringLiteral("term1>term2 Big ");
    // Pads the line to exactly size characters: the prefix has 16, so 300 takes 284 times x. As
    // the text is plain ASCII, characters and bytes are the same number.
    line += QString(size - line.size(), QLatin1Char('x'));

    term1->sendLine(line);
    // Must arrive in either case: after dropping an overlong line the server has to pick up again
    // at the start of the next one.
    term1->sendLine(QStringLiteral("term1>term2 next"));
    const QStringList lines = linesUntil(received, QStringLiteral("term1>term2 next"));
    QCOMPARE(lines.size(), delivered ? 1 : 0);
    // A delivered line must have its full length, so cutting it short would fail as well.
    if (delivered)
        QCOMPARE(lines.first().size(), size);
    else
        QTRY_VERIFY_WITH_TIMEOUT(
            server->log().contains(
                QStringLiteral("more than %1 bytes").arg(maxLine > 0 ? maxLine : 65536)),
            5000);
    // The sender keeps its connection.
    QCOMPARE(term1->state(), NodeLink::Authenticated);
}

void TestKavixServer::dropsUnauthenticated_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("logged");
    // The three ways to be dropped before login: sending nothing until the timeout, sending much
    // without ending the line, and sending a complete but overlong answer. Each leaves its own
    // text in the log, which tells them apart.
    QTest::newRow("silent") << QByteArray() << "no answer within 1000 ms";
    QTest::newRow("8 KiB without a line feed") << QByteArray(8 * 1024, 'k') << "without a line";
    QTest::newRow("5000-byte answer") << QByteArray(5000, 'k') + '\n' << "answer longer";
}

void TestKavixServer::dropsUnauthenticated()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, logged);
    // A bare socket is used because a NodeLink would give a proper answer to the server.
    QTcpSocket socket;
    QSignalSpy disconnected(&socket, &QTcpSocket::disconnected);
    socket.connectToHost(QHostAddress::LocalHost, server->port());
    QVERIFY(socket.waitForConnected(5000));
    // For the silent row this writes nothing, and the server's timeout has to end the connection.
    socket.write(sent);
    // The wait runs the event loop, which also sends the bytes that write has only buffered.
    QVERIFY(disconnected.wait(5000));
    QTRY_VERIFY_WITH_TIMEOUT(server->log().contains(logged), 5000);
}

QTEST_GUILESS_MAIN(TestKavixServer)
#include "tst_kavixserver.moc"
