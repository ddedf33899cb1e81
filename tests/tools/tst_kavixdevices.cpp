/*
 * Starts one kavix-devices process on a real kavix-server and compares the lines that an
 * in-process link, term1, gets back from it. initTestCase writes the key and plant files, then
 * starts the server, then the devices, and only then connects and subscribes term1. The slots
 * share these processes and the one received spy, and Qt Test runs them in declaration order, so
 * valve states and flows carry over from slot to slot. exchange serves requests with a known
 * number of answers, receiveUntil a run of events of unknown length. The last slot stops the
 * shared server.
 */
#include <memory>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "link/nodelink.h"
#include "kavixserverprocess.h"
#include "toolprocess.h"

namespace {

// Written to each node's key file and also handed to term1, so one list serves both ends of the
// login.
const QStringList keys{"dk-one-41", "dk-two-73", "dk-three-18"};

// Valve block vb1, controllers mfcs.1 and mfcs.2 (the latter from an included
// file), node "mixed" with a valve channel and a controller at its bare name,
// and a valve block "quiet" that is muted.
const char *plant = R"(KAVIX_PORT 1
VALVE 1 "0 0 1 1" Ar 1.0 L1 vb1 1 10 10 2 2
VALVE 2 "1 0 1 1" N2 1.0 L2 vb1 2 20 10 2 2
VALVE 3 "2 0 1 1" O2 1.0 L3 vb1 3 30 10 2 2
VALVE 4 "3 0 1 1" He 1.0 L4 mixed 7 40 10 2 2
VALVE 5 "4 0 1 1" Xe 1.0 L5 quiet 1 50 10 2 2
MFC 1 "0 0 1 1" Ar 1.0 M1 mfcs 1 10 30 3 2 100 0.01
INCLUDE more.cfg
MFC 3 "2 0 1 1" He 1.0 M3 mixed "" 40 30 3 2 100 0.01
)";
// mfcs.2 exists only here, and initTestCase both subscribes to it and stalls it by a fault, so an
// INCLUDE that is not followed shows at once.
const char *included = R"(MFC 2 "1 0 1 1" N2 1.0 M2 mfcs 2 20 30 3 2 100 0.01
)";

// A failed QVERIFY returns from this helper only: the failure is recorded, but the caller runs on.
// The file is closed when the function ends, so its text is on disk before a process is started to
// read it.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

// kavix-devices on a real kavix-server, talked to by an in-process node term1.
class TestKavixDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void valveBlockAnswersAndPublishes();
    void flowFollowsSetValue();
    void runModeTwoClosesFlow();
    void stalledControllerReachesItsShare();
    void mutedNodeStaysSilent();
    void refusesBadStarts_data();
    void refusesBadStarts();
    void endsOnSigterm();
    // Has to stay the last slot, because it stops the server the others talk through.
    void endsWhenServerGoesAway();

private:
    QStringList devicesArguments(const QString &config) const;
    // Sends each line as term1 and collects the next count lines received.
    QStringList exchange(const QStringList &lines, int count, int timeoutMs = 5000);
    // Lines received until one equals last (included), within timeoutMs.
    QStringList receiveUntil(const QString &last, int timeoutMs);

    // Members are destroyed in reverse order, so the directory with the keys and plants outlives
    // the process objects that use it.
    QTemporaryDir dir;
    KavixServerProcess server;
    ToolProcess devices;
    // Valid only once initTestCase has started the server; devicesArguments puts it into each
    // command line.
    quint16 port = 0;
    std::unique_ptr<NodeLink> term1;
    std::unique_ptr<QSignalSpy> received;
};

QStringList TestKavixDevices::devicesArguments(const QString &config) const
{
    // Without noise the settled values can be compared as exact text, and the short lag and tick
    // let a flow settle well within the 5 s the tests wait.
    return {"-c",        config,
            "--port",    QString::number(port),
            "--keys",    dir.filePath("keys"),
            "--lag-ms",  "200",
            "--noise",   "0",
            "--tick-ms", "40"};
}

void TestKavixDevices::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("keys"));
    // The node spare has a key but no device in plant.cfg, so later slots can serve it from a
    // second process while the first one holds the other four.
    for (const char *node : {"vb1", "mfcs", "mixed", "quiet", "spare", "term1"})
        KavixServerProcess::writeKeyFile(dir.filePath(QStringLiteral("keys/%1.key").arg(node)),
                                         keys);
    writeFile(dir.filePath("plant.cfg"), plant);
    writeFile(dir.filePath("more.cfg"), included);
    writeFile(dir.filePath("spare.cfg"), "VALVE 1 \"0 0 1 1\" Ar 1.0 L1 spare 1 1 1 1 1\n");

    QVERIFY2(server.start(dir.filePath("keys")), qPrintable(server.log()));
    port = server.port();

    // INCLUDE resolves against the working directory, as in the panel.
    QVERIFY(devices.start(KAVIX_DEVICES_PATH,
                          devicesArguments("plant.cfg") + QStringList{"--fault", "ignore:vb1:3",
                                                                      "--fault", "stall:mfcs.2:0.5",
                                                                      "--fault", "mute:quiet"},
                          dir.path()));
    // The line counts nodes, not devices: the eight devices sit on vb1, mfcs, mixed and quiet, and
    // the muted node counts too.
    QVERIFY2(devices.waitForLine(QRegularExpression("ready: 4 node\\(s\\)"), 10000).hasMatch(),
             qPrintable(devices.output()));

    term1 = std::make_unique<NodeLink>("term1", keys);
    // The spy is set up before connecting, so the signal cannot slip by before wait starts to
    // listen.
    QSignalSpy authenticated(term1.get(), &NodeLink::authenticated);
    term1->connectToServer("127.0.0.1", port);
    QVERIFY(authenticated.wait(5000));
    received = std::make_unique<QSignalSpy>(term1.get(), &NodeLink::lineReceived);
    // Subscribes and checks the confirmations in one go. The controllers are subscribed one by one
    // as mfcs.1 and mfcs.2; quiet is left out.
    QCOMPARE(exchange({"System flgon vb1", "System flgon mixed", "System flgon mfcs.1",
                       "System flgon mfcs.2"},
                      4),
             QStringList({"System>term1 @flgon vb1", "System>term1 @flgon mixed",
                          "System>term1 @flgon mfcs.1", "System>term1 @flgon mfcs.2"}));
}

void TestKavixDevices::cleanupTestCase()
{
    // Resetting an empty pointer does nothing, so this also works when initTestCase ended before
    // it made the link.
    term1.reset();
}

QStringList TestKavixDevices::exchange(const QStringList &lines, int count, int timeoutMs)
{
    // Lines left over from earlier steps are dropped, so the count covers only what arrives from
    // here on.
    received->clear();
    for (const QString &line : lines)
        term1->sendLine(term1->withSender(line));
    // A timeout only warns. The caller then gets the shorter list, and its QCOMPARE shows which
    // line is missing; lines beyond count that are already there are returned too.
    if (!QTest::qWaitFor([&] { return received->size() >= count; }, timeoutMs))
        qWarning("only %d of %d lines arrived", int(received->size()), count);
    QStringList got;
    for (const QList<QVariant> &arguments : std::as_const(*received))
        got << arguments.at(0).toString();
    received->clear();
    return got;
}

// Does not clear the spy first, so events that came after the last exchange still count. Lines
// behind the match stay in the spy until the next exchange clears it.
QStringList TestKavixDevices::receiveUntil(const QString &last, int timeoutMs)
{
    QStringList got;
    // The condition runs again and again while events are processed; got is captured by reference
    // and keeps growing over those runs.
    const bool seen = QTest::qWaitFor(
        [&] {
            while (!received->isEmpty()) {
                got << received->takeFirst().at(0).toString();
                if (got.last() == last)
                    return true;
            }
            return false;
        },
        timeoutMs);
    if (!seen)
        qWarning("no line %s", qPrintable(last));
    return got;
}

// Channel 1 is switched on and off, and each change gives a reply and then an event, while a query
// gives a reply alone. Channel 3 is under the ignore fault, so ChOn 3 answers 0 and brings no
// event. The request that names term1.7 as its sender is answered to that sub-node.
void TestKavixDevices::valveBlockAnswersAndPublishes()
{
    // Request, then the lines term1 gets for it in order: the reply from the
    // node itself, then any event through the subscription.
    const QList<QPair<QString, QStringList>> steps{
        {"vb1 IsOn 1", {"vb1>term1 @IsOn 1 0"}},
        {"vb1 ChOn 1", {"vb1>term1 @ChOn 1 1", "vb1>term1 _ChangedIsOn 1 1"}},
        {"vb1 IsOn 1", {"vb1>term1 @IsOn 1 1"}},
        {"vb1 Bogus 1", {}},
        {"term1.7>vb1 IsOn 2", {"vb1>term1.7 @IsOn 2 0"}},
        {"vb1 ChOff 1", {"vb1>term1 @ChOff 1 0", "vb1>term1 _ChangedIsOn 1 0"}},
        {"vb1 ChOn 3", {"vb1>term1 @ChOn 3 0"}},
        {"vb1 IsOn 3", {"vb1>term1 @IsOn 3 0"}},
        {"vb1 IsOn 2", {"vb1>term1 @IsOn 2 0"}},
    };
    // Flattened so that the nine requests go out together and the ten expected lines are compared
    // as one sequence.
    QStringList requests;
    QStringList expected;
    for (const auto &step : steps) {
        requests << step.first;
        expected << step.second;
    }
    // The last reply closes the list, so nothing unexpected can hide behind it.
    // Lines keep their order only along one node's connection.
    QCOMPARE(exchange(requests, expected.size()), expected);
    // Bogus gets no answer on the link; only the process output tells that it was dropped.
    QVERIFY(devices.output().contains("vb1 ignored Bogus from term1"));
    // One node serves both kinds when a valve block and a controller share it.
    QCOMPARE(exchange({"mixed ChOn 7", "mixed GetSettingValue"}, 3),
             QStringList({"mixed>term1 @ChOn 7 1", "mixed>term1 _ChangedIsOn 7 1",
                          "mixed>term1 @GetSettingValue 0"}));
}

// The plant has no CONNECT lines, so the flow is expected to rise although valve channel 1 of vb1
// was switched off by the slot before.
void TestKavixDevices::flowFollowsSetValue()
{
    QCOMPARE(exchange({"mfcs.1 SetRunMode 1", "mfcs.1 SetValue 50"}, 3),
             QStringList({"mfcs.1>term1 @SetRunMode 1", "mfcs.1>term1 @SetValue 50",
                          "mfcs.1>term1 _ChangedSettingValue 50"}));
    const QStringList flow = receiveUntil("mfcs.1>term1 _ChangedValue 50", 5000);
    // Three events mean at least two values on the way to 50, so the flow climbs with the lag
    // instead of jumping.
    QVERIFY2(flow.size() >= 3, qPrintable(flow.join('\n')));
    QCOMPARE(flow.last(), QString("mfcs.1>term1 _ChangedValue 50"));
    // Starting from 0, each event must lie above the one before and not above 50; any other line
    // in between fails the match.
    double previous = 0;
    static const QRegularExpression event("^mfcs\\.1>term1 _ChangedValue (\\S+)$");
    for (const QString &line : flow) {
        const auto match = event.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const double value = match.captured(1).toDouble();
        QVERIFY2(value > previous && value <= 50, qPrintable(line));
        previous = value;
    }
    QCOMPARE(exchange({"mfcs.1 GetValue", "mfcs.1 GetSettingValue"}, 2),
             QStringList({"mfcs.1>term1 @GetValue 50", "mfcs.1>term1 @GetSettingValue 50"}));
}

// Needs the flow of 50 that flowFollowsSetValue left, or there would be no change to hear of. The
// flow goes to 0 while the set value stays at 50.
void TestKavixDevices::runModeTwoClosesFlow()
{
    QCOMPARE(exchange({"mfcs.1 SetRunMode 2"}, 1), QStringList{"mfcs.1>term1 @SetRunMode 2"});
    const QStringList flow = receiveUntil("mfcs.1>term1 _ChangedValue 0", 5000);
    // value() with index -1 gives an empty string when nothing came, where last() on an empty list
    // must not be called.
    QCOMPARE(flow.value(flow.size() - 1), QString("mfcs.1>term1 _ChangedValue 0"));
    QCOMPARE(exchange({"mfcs.1 GetValue", "mfcs.1 GetSettingValue"}, 2),
             QStringList({"mfcs.1>term1 @GetValue 0", "mfcs.1>term1 @GetSettingValue 50"}));
}

// The fault stall:mfcs.2:0.5 holds the flow at half the set value: 40 * 0.5 = 20. The reply and
// the setting event still say 40.
void TestKavixDevices::stalledControllerReachesItsShare()
{
    QCOMPARE(exchange({"mfcs.2 SetValue 40"}, 2),
             QStringList({"mfcs.2>term1 @SetValue 40", "mfcs.2>term1 _ChangedSettingValue 40"}));
    const QStringList flow = receiveUntil("mfcs.2>term1 _ChangedValue 20", 5000);
    QCOMPARE(flow.value(flow.size() - 1), QString("mfcs.2>term1 _ChangedValue 20"));
    QCOMPARE(exchange({"mfcs.2 GetValue"}, 1), QStringList{"mfcs.2>term1 @GetValue 20"});
}

void TestKavixDevices::mutedNodeStaysSilent()
{
    // Three requests but only one line: the answer of vb1 marks that the requests went through.
    QCOMPARE(exchange({"quiet IsOn 1", "quiet ChOn 1", "vb1 IsOn 1"}, 1),
             QStringList{"vb1>term1 @IsOn 1 0"});
    // Silence cannot be waited for, so the test waits for the process to report the drop; that
    // output may trail the answer of vb1.
    QTRY_VERIFY_WITH_TIMEOUT(devices.output().contains("quiet (muted) dropped"), 5000);
    QCOMPARE(exchange({"vb1 IsOn 2"}, 1), QStringList{"vb1>term1 @IsOn 2 0"});
}

void TestKavixDevices::refusesBadStarts_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Exit code 2 stands for a fault that cannot be parsed, 1 for one that parses but does not fit
    // the plant.
    QTest::newRow("fault syntax") << QStringList{"--fault", "melt:vb1"} << 2 << "not a fault";
    QTest::newRow("fault target") << QStringList{"--fault", "stall:mfcs.9:0.5"} << 1
                                  << "no controller";
    // No extra argument is needed: the shared process already serves the nodes of plant.cfg, so
    // the server turns the second one away.
    QTest::newRow("node already served") << QStringList() << 1 << "refused node";
}

void TestKavixDevices::refusesBadStarts()
{
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    ToolProcess second;
    QVERIFY(second.start(KAVIX_DEVICES_PATH, devicesArguments("plant.cfg") + extra, dir.path()));
    QCOMPARE(second.waitForExit(10000), exitCode);
    QVERIFY2(second.output().contains(message), qPrintable(second.output()));
}

void TestKavixDevices::endsOnSigterm()
{
    // Uses the node spare, as a node of plant.cfg would be refused while the shared process runs.
    ToolProcess spare;
    QVERIFY(spare.start(KAVIX_DEVICES_PATH, devicesArguments("spare.cfg"), dir.path()));
    QVERIFY(spare.waitForLine(QRegularExpression("ready: 1 node"), 10000).hasMatch());
    QCOMPARE(spare.terminate(), 0);
    QVERIFY2(spare.output().contains("got SIGTERM; exiting"), qPrintable(spare.output()));
}

// With --reconnect 0 a node ends with its server; by default it tries again.
void TestKavixDevices::endsWhenServerGoesAway()
{
    // Two processes watch the same server go: this one must end, while the shared one, started
    // without --reconnect, must announce a retry.
    ToolProcess once;
    QVERIFY(once.start(KAVIX_DEVICES_PATH, devicesArguments("spare.cfg") << "--reconnect" << "0",
                       dir.path()));
    QVERIFY(once.waitForLine(QRegularExpression("ready: 1 node"), 10000).hasMatch());
    server.stop();
    // Losing the server under --reconnect 0 counts as a normal end, hence 0.
    QCOMPARE(once.waitForExit(10000), 0);
    QVERIFY2(once.output().contains("the server closed the connection"), qPrintable(once.output()));
    QVERIFY(devices.waitForLine(QRegularExpression("the server closed the connection of node "
                                                   "\\S+; trying again in 1 s"),
                                10000)
                .hasMatch());
}

QTEST_GUILESS_MAIN(TestKavixDevices)
#include "tst_kavixdevices.moc"
