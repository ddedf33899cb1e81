/*
 * Runs the panel-side Kavix object against a server process on the local machine, with NodeLink
 * objects as the other nodes, and checks login, command dispatch and event delivery. The login
 * test starts a fresh server for each row and drops it at the end. The dispatch and event tests
 * share one server, panel and term1, built on first use by ensurePanel(). The server member serves
 * both uses, so the login rows have to come before the shared setup; Qt Test runs the slots in
 * declaration order, which gives that.
 */
#include <memory>

#include <QLoggingCategory>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "link/nodelink.h"
#include "kavixserverprocess.h"
#include "link/kavix.h"

namespace {

// File scope because a Qt message handler is a plain function and cannot carry a pointer to the
// test object.
QStringList capturedMessages;

// Type and category are discarded, so every message printed while this handler is installed lands
// in the list, and dispatches() compares the whole list.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    capturedMessages << text;
}

// Order matters: the challenge picks a key by position, as the rows of authenticates_data() show.
const QStringList serverKeys{"rk-alpha-5c", "rk-beta-7d", "rk-gamma-2f"};

} // namespace

// Kavix through a real kavix-server, with a NodeLink "term1" as the other client.
class TestKavixRouted : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void authenticates_data();
    void authenticates();
    void dispatches_data();
    void dispatches();
    void subscribedEventReachesSignal();

private:
    std::unique_ptr<NodeLink> connectTerm(const QString &name);
    bool startServer(const QStringList &extra);
    bool ensurePanel();

    // Members are destroyed in reverse order, so the links go before the server and the key
    // directory goes last.
    QTemporaryDir keysDir;
    std::unique_ptr<KavixServerProcess> server;
    std::unique_ptr<Kavix> plumvane;
    std::unique_ptr<NodeLink> term1;
};

// Replaces any earlier server, so port() has to be read again after each call. Returns false when
// the process does not start.
bool TestKavixRouted::startServer(const QStringList &extra)
{
    server = std::make_unique<KavixServerProcess>();
    return server->start(keysDir.path(), extra);
}

// Returns a logged-in node owned by the caller, or null if login takes longer than five seconds.
// The spy is attached before connecting so that the signal cannot be missed, and wait() runs the
// event loop that the socket needs.
std::unique_ptr<NodeLink> TestKavixRouted::connectTerm(const QString &name)
{
    auto link = std::make_unique<NodeLink>(name, serverKeys);
    QSignalSpy authenticated(link.get(), &NodeLink::authenticated);
    link->connectToServer(QStringLiteral("127.0.0.1"), server->port());
    if (!authenticated.wait(5000))
        return nullptr;
    return link;
}

// One panel and one term1 on one server, shared by the routing tests.
bool TestKavixRouted::ensurePanel()
{
    if (plumvane)
        return true;
    if (!startServer({}))
        return false;
    // The key path is given without its extension, while the file written by initTestCase() is
    // Plumvane.key.
    plumvane = std::make_unique<Kavix>(QStringLiteral("127.0.0.1"), QString::number(server->port()),
                                       keysDir.filePath(QStringLiteral("Plumvane")),
                                       QStringLiteral("Plumvane"));
    QSignalSpy ready(plumvane.get(), &Kavix::ready);
    plumvane->connectToServer();
    if (!ready.wait(5000))
        return false;
    // Joins after the panel is ready, so the first line term1 sends already has a receiver.
    term1 = connectTerm(QStringLiteral("term1"));
    return term1 != nullptr;
}

void TestKavixRouted::initTestCase()
{
    // "Err unknown cmd" is one of the link's developer traces.
    QLoggingCategory::setFilterRules(QStringLiteral("plumvane.link.debug=true"));
    QVERIFY(keysDir.isValid());
    // These files are the server's copy of the keys. The login test writes the panel's own copy to
    // another directory, so the two can differ.
    for (const char *node : {"Plumvane", "term1", "mfc2"})
        KavixServerProcess::writeKeyFile(keysDir.filePath(QLatin1String(node) + ".key"),
                                         serverKeys);
}

void TestKavixRouted::cleanupTestCase()
{
    // The panel is null when only login rows were run. Both clients leave before the server is
    // stopped.
    if (plumvane)
        plumvane->disConnect();
    term1.reset();
    server.reset();
}

void TestKavixRouted::authenticates_data()
{
    QTest::addColumn<int>("challenge");
    QTest::addColumn<QStringList>("panelKeys");
    QTest::addColumn<bool>("hexPort");
    QTest::addColumn<bool>("accepted");
    // Only the key the challenge selects matches the server's file.
    QTest::newRow("7 selects the second key")
        << 7 << QStringList{"wrong-1", "rk-beta-7d", "wrong-3"} << false << true;
    QTest::newRow("6 selects the first key")
        << 6 << QStringList{"rk-alpha-5c", "wrong-2", "wrong-3"} << false << true;
    // A negative challenge wraps upwards: -4 modulo 3 counts as 2, the third key, where the plain
    // C++ remainder would be -1.
    QTest::newRow("-4 selects the third key")
        << -4 << QStringList{"wrong-1", "wrong-2", "rk-gamma-2f"} << false << true;
    QTest::newRow("port as 0x text") << 2 << serverKeys << true << true;
    // The right key is present but second in the list, while 6 modulo 3 is 0 and picks "wrong-1",
    // so the login is refused.
    QTest::newRow("key at another position")
        << 6 << QStringList{"wrong-1", "rk-alpha-5c", "wrong-3"} << false << false;
    QTest::newRow("no keys") << 1 << QStringList() << false << false;
}

void TestKavixRouted::authenticates()
{
    QFETCH(int, challenge);
    QFETCH(QStringList, panelKeys);
    QFETCH(bool, hexPort);
    QFETCH(bool, accepted);
    // A fixed challenge makes the selected key, and so the outcome of the row, repeatable.
    QVERIFY(startServer({QStringLiteral("--challenge"), QString::number(challenge)}));

    QTemporaryDir panelDir;
    KavixServerProcess::writeKeyFile(panelDir.filePath(QStringLiteral("Plumvane.key")), panelKeys);
    // Port 5000, for example, would be passed as "0x1388" in the hexadecimal row.
    const QString port = hexPort ? QStringLiteral("0x") + QString::number(server->port(), 16)
                                 : QString::number(server->port());
    // Also an assertion: Qt Test fails the row if the announced message never comes. For the empty
    // list with challenge 1 it is "keys 0 1".
    if (panelKeys.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, "keys 0 " + QByteArray::number(challenge));
    Kavix kavix(QStringLiteral("127.0.0.1"), port, panelDir.filePath(QStringLiteral("Plumvane")),
                QStringLiteral("Plumvane"));
    QSignalSpy ready(&kavix, &Kavix::ready);
    QSignalSpy disconnected(&kavix, &Kavix::disconnected);
    QVERIFY(kavix.connectToServer());
    // A refusal is not noticed by the panel: it gets ready() and then loses the line.
    QVERIFY(ready.wait(5000));

    // Since ready() comes even before a refusal, acceptance is proved by a line from another node
    // that arrives through the server with its sender intact.
    if (accepted) {
        auto term = connectTerm(QStringLiteral("term1"));
        QVERIFY(term);
        QSignalSpy stat(&kavix, &Kavix::askStat);
        QVERIFY(term->sendLine(QStringLiteral("term1>Plumvane Stat")));
        QVERIFY(stat.wait(5000));
        QCOMPARE(stat.first().first().value<SMsg>().from, QStringLiteral("term1"));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 5000);
        QVERIFY(server->log().contains(QLatin1String("refused")));
    }
    QCOMPARE(ready.count(), 1);
    // Neither side's keys may show up in the server's log, whether the login succeeded or not.
    const QString log = server->log();
    for (const QString &key : serverKeys + panelKeys)
        QVERIFY2(!log.contains(key), qPrintable(key));
    kavix.disConnect();
    server.reset();
}

// An empty signal column means that no watched signal may fire; an empty debug column means that
// nothing may be printed.
void TestKavixRouted::dispatches_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("debug");
    QTest::newRow("SetNewGas") << "term1>Plumvane.L2 SetNewGas Ar 20"
                               << "AskSetNewGas"
                               << "";
    // A second spelling of SetNewGas that has to raise the same signal; GetGas and GetNowGas are
    // paired in the same way.
    QTest::newRow("SetGas") << "term1>Plumvane.L2 SetGas Ar 20"
                            << "AskSetNewGas"
                            << "";
    QTest::newRow("SetPurge") << "term1>Plumvane.L2 SetPurge 2"
                              << "AskSetPurge"
                              << "";
    QTest::newRow("GetMinFlow") << "term1>Plumvane.L2 GetMinFlow"
                                << "AskGetMinFlow"
                                << "";
    QTest::newRow("GetNowGas") << "term1>Plumvane.L2 GetNowGas"
                               << "AskGetNowGas"
                               << "";
    QTest::newRow("GetGas") << "term1>Plumvane.L2 GetGas"
                            << "AskGetNowGas"
                            << "";
    QTest::newRow("Stat") << "term1>Plumvane Stat"
                          << "askStat"
                          << "";
    QTest::newRow("IsBusy") << "term1>Plumvane IsBusy"
                            << "AskIsBusy"
                            << "";
    QTest::newRow("@IsOn") << "term1>Plumvane.4 @IsOn 2 1"
                           << "AnsIsOn"
                           << "";
    QTest::newRow("@GetValue") << "term1>Plumvane.4 @GetValue 3.5"
                               << "AnsGetValue"
                               << "";
    QTest::newRow("@GetSettingValue") << "term1>Plumvane.4 @GetSettingValue 5"
                                      << "AnsGetSettingValue"
                                      << "";
    QTest::newRow("_ChangedIsOn") << "term1>Plumvane.4 _ChangedIsOn 3 1"
                                  << "EvChangedIsOn"
                                  << "";
    QTest::newRow("_ChangedValue") << "term1>Plumvane.9 _ChangedValue 4.5"
                                   << "EvChangedValue"
                                   << "";
    QTest::newRow("_ChangedSettingValue") << "term1>Plumvane.9 _ChangedSettingValue 4"
                                          << "EvChangedSettingValue"
                                          << "";
    QTest::newRow("Foo") << "term1>Plumvane Foo"
                         << ""
                         << "Err unknown cmd Foo";
    // Command names are case-sensitive: "Stat" is known, "stat" is not.
    QTest::newRow("stat") << "term1>Plumvane stat"
                          << ""
                          << "Err unknown cmd stat";
    // Unknown answers (@) and events (_) are dropped silently, unlike unknown commands, which
    // leave a trace.
    QTest::newRow("@Foo") << "term1>Plumvane @Foo 1"
                          << ""
                          << "";
    QTest::newRow("_Foo") << "term1>Plumvane _Foo 1"
                          << ""
                          << "";
}

void TestKavixRouted::dispatches()
{
    QFETCH(QString, line);
    QFETCH(QString, signal);
    QFETCH(QString, debug);
    QVERIFY(ensurePanel());

    std::vector<std::unique_ptr<QSignalSpy>> spies;
    QStringList names;
    const QMetaObject *meta = plumvane->metaObject();
    // Starting at methodOffset() skips inherited signals. A one-argument signal added to Kavix
    // later is watched without changing the test, and names and spies stay parallel by index.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.parameterCount() == 1) {
            spies.push_back(std::make_unique<QSignalSpy>(plumvane.get(), method));
            names << QString::fromLatin1(method.name());
        }
    }
    // Without this, a misspelt signal name in a row would match no spy and the loop below would
    // pass unnoticed.
    QVERIFY(signal.isEmpty() || names.contains(signal));

    // An unknown command behind the row's line tells when the line has been handled.
    const QString marker = QStringLiteral("Err unknown cmd EndOfRow");
    capturedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    term1->sendLine(line);
    term1->sendLine(QStringLiteral("term1>Plumvane EndOfRow"));
    // The result is checked only after the old handler is back, because a failing QVERIFY returns
    // at once and would leave the capture installed.
    const bool handled = QTest::qWaitFor([&] { return capturedMessages.contains(marker); }, 5000);
    qInstallMessageHandler(previous);
    QVERIFY(handled);

    capturedMessages.removeAll(marker);
    QCOMPARE(capturedMessages, debug.isEmpty() ? QStringList() : QStringList{debug});
    // Exactly one emission from the expected signal and none from the others, so a line dispatched
    // twice or to two signals fails too.
    for (size_t i = 0; i < spies.size(); ++i) {
        const bool expected = names.at(int(i)) == signal;
        QVERIFY2(spies[i]->count() == (expected ? 1 : 0), qPrintable(names.at(int(i))));
        if (expected) {
            SMsg sent;
            sent.parse(line);
            QCOMPARE(spies[i]->first().first().value<SMsg>().paramList, sent.paramList);
        }
    }
}

// Checks the path from a subscription to a signal: sub-node 9 of the panel asks for mfc2's events,
// then mfc2 publishes one to System and the server passes it on.
void TestKavixRouted::subscribedEventReachesSignal()
{
    QVERIFY(ensurePanel());
    auto mfc = connectTerm(QStringLiteral("mfc2"));
    QVERIFY(mfc);
    QSignalSpy changed(plumvane.get(), &Kavix::EvChangedValue);
    plumvane->send(QStringLiteral("9"), QStringLiteral("System"), QStringLiteral("flgon mfc2"),
                   QString());
    // The server's "@flgon" answer is dropped by the panel; waiting for it here is not possible,
    // so the event is repeated until the subscription is in place.
    QTRY_VERIFY_WITH_TIMEOUT(
        (mfc->sendLine(QStringLiteral("mfc2.ch1>System _Ev_ChangedValue 4.5")), !changed.isEmpty()),
        5000);
    // Repeated sending may deliver several copies; they are identical, so the first is enough.
    const SMsg msg = changed.first().first().value<SMsg>();
    QCOMPARE(msg.from, QStringLiteral("mfc2.ch1"));
    // Addressed to the node, whichever sub-node subscribed.
    QCOMPARE(msg.to, QStringLiteral("Plumvane"));
    QCOMPARE(msg.paramList, QStringList{"4.5"});
}

QTEST_GUILESS_MAIN(TestKavixRouted)
#include "tst_kavixrouted.moc"
