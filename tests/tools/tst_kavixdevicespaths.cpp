/*
 * Checks that a controller's flow depends on the valves before and behind it, using two like
 * plants, A and B, on one kavix-server. Each plant runs in its own kavix-devices process, and only
 * the one for B is started with a leaking outlet valve. The node term1 switches valves and sets
 * flows through sendAndAwait, which waits for one given line, and reads values through ask. The
 * server has to be up before the devices start, and the subscriptions to both controllers before a
 * test can wait for a _ChangedValue event.
 */
#include <memory>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "kavixserverprocess.h"
#include "link/nodelink.h"
#include "toolprocess.h"

namespace {

const QStringList keys{"fp-one-12", "fp-two-57"};

// A source valve, a controller and an outlet valve in a row, twice: the
// second plant's outlet leaks.
QByteArray plant(const QString &suffix)
{
    // arg replaces each %1, so suffix A gives the nodes vbA and mfcsA. The two CONNECT lines make
    // the chain valve 1, controller 1, valve 5 that decides whether gas gets through.
    return QStringLiteral("VALVE 1 \"0 0 1 1\" Ar 1.0 In vb%1 1 10 10 2 2\n"
                          "VALVE 5 \"1 0 1 1\" Mix 1.0 Out vb%1 5 10 50 2 2\n"
                          "MFC 1 \"0 0 1 1\" Ar 1.0 M1 mfcs%1 1 10 30 3 2 100 0.01\n"
                          "CONNECT VALVE 1 MFC 1\n"
                          "CONNECT MFC 1 VALVE 5\n")
        .arg(suffix)
        .toUtf8();
}

} // namespace

// kavix-devices lets a controller flow only where its valves let the gas,
// except through a leaking valve.
class TestKavixDevicesPaths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void flowFollowsTheValves();
    void leakingValvePassesGas();
    void leakNeedsAValve();

private:
    bool startDevices(ToolProcess &process, const QString &config, const QStringList &extra);
    // Sends as term1 and waits for the line `until` (true when it came).
    bool sendAndAwait(const QStringList &lines, const QString &until);
    QString ask(const QString &line, const QString &replyFrom);

    QTemporaryDir dir;
    KavixServerProcess server;
    ToolProcess tight;
    ToolProcess leaking;
    std::unique_ptr<NodeLink> term1;
    std::unique_ptr<QSignalSpy> received;
};

bool TestKavixDevicesPaths::startDevices(ToolProcess &process, const QString &config,
                                         const QStringList &extra)
{
    // As the plants differ only in their nodes, both processes share these settings; zero noise
    // lets the tests compare flows as exact text.
    const QStringList arguments{"-c",        config,
                                "--port",    QString::number(server.port()),
                                "--keys",    dir.filePath("keys"),
                                "--lag-ms",  "100",
                                "--noise",   "0",
                                "--tick-ms", "20"};
    // True only once both nodes of the plant, valve block and controller, are ready. If the start
    // itself fails, && skips the wait of up to 10 s.
    return process.start(KAVIX_DEVICES_PATH, arguments + extra, dir.path()) &&
           process.waitForLine(QRegularExpression("ready: 2 node\\(s\\)"), 10000).hasMatch();
}

void TestKavixDevicesPaths::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("keys"));
    for (const char *node : {"vbA", "mfcsA", "vbB", "mfcsB", "term1"})
        KavixServerProcess::writeKeyFile(dir.filePath(QStringLiteral("keys/%1.key").arg(node)),
                                         keys);
    for (const char *suffix : {"A", "B"}) {
        // The file object ends with each turn of the loop, which closes the file before a process
        // reads it.
        QFile file(dir.filePath(QStringLiteral("plant%1.cfg").arg(suffix)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(plant(suffix));
    }
    QVERIFY2(server.start(dir.filePath("keys")), qPrintable(server.log()));
    // The plants have different node names, so both processes can be connected to the same server
    // at once.
    QVERIFY2(startDevices(tight, "plantA.cfg", {}), qPrintable(tight.output()));
    QVERIFY2(startDevices(leaking, "plantB.cfg", {"--fault", "leak:vbB.5"}),
             qPrintable(leaking.output()));
    // Makes sure the fault was taken up; otherwise leakingValvePassesGas would test an ordinary
    // valve.
    QVERIFY(leaking.output().contains("fault: valve vbB.5 leaks"));

    term1 = std::make_unique<NodeLink>("term1", keys);
    QSignalSpy authenticated(term1.get(), &NodeLink::authenticated);
    term1->connectToServer("127.0.0.1", server.port());
    QVERIFY(authenticated.wait(5000));
    received = std::make_unique<QSignalSpy>(term1.get(), &NodeLink::lineReceived);
    // Waiting for the second confirmation is enough, since it answers the later request. The valve
    // blocks are not subscribed, so only their replies are awaited.
    QVERIFY(sendAndAwait({"System flgon mfcsA.1", "System flgon mfcsB.1"},
                         "System>term1 @flgon mfcsB.1"));
}

bool TestKavixDevicesPaths::sendAndAwait(const QStringList &lines, const QString &until)
{
    // The same flow value is awaited more than once in a test; without this, an old _ChangedValue
    // 40 could satisfy a later wait.
    received->clear();
    for (const QString &line : lines)
        term1->sendLine(term1->withSender(line));
    return QTest::qWaitFor(
        [&] {
            // Lines that do not match are thrown away; those behind the match stay until the next
            // call clears them.
            while (!received->isEmpty())
                if (received->takeFirst().at(0).toString() == until)
                    return true;
            return false;
        },
        5000);
}

// Returns the reply from its command on: "mfcsA.1>term1 @GetValue 0" becomes "@GetValue 0". The @
// in the prefix keeps events, which start with an underscore, from being taken for the reply.
QString TestKavixDevicesPaths::ask(const QString &line, const QString &replyFrom)
{
    received->clear();
    term1->sendLine(term1->withSender(line));
    QString reply;
    // The result of the wait is not needed: after a timeout reply is still empty, and the caller's
    // QCOMPARE fails on that.
    [[maybe_unused]] const bool came = QTest::qWaitFor(
        [&] {
            while (!received->isEmpty()) {
                const QString got = received->takeFirst().at(0).toString();
                if (got.startsWith(replyFrom + ">term1 @"))
                    reply = got.section(' ', 1);
            }
            return !reply.isEmpty();
        },
        5000);
    return reply;
}

void TestKavixDevicesPaths::flowFollowsTheValves()
{
    // Both valves closed: a set value alone gives no flow.
    QVERIFY(sendAndAwait({"mfcsA.1 SetValue 40"}, "mfcsA.1>term1 @SetValue 40"));
    QCOMPARE(ask("mfcsA.1 GetValue", "mfcsA.1"), QString("@GetValue 0"));
    // With only the source open the flow stays 0; it takes both valves to reach 40.
    QVERIFY(sendAndAwait({"vbA ChOn 1"}, "vbA>term1 @ChOn 1 1"));
    QCOMPARE(ask("mfcsA.1 GetValue", "mfcsA.1"), QString("@GetValue 0"));
    // No new SetValue is sent: the 40 given earlier takes effect as soon as the way is open.
    QVERIFY(sendAndAwait({"vbA ChOn 5"}, "mfcsA.1>term1 _ChangedValue 40"));
    // Closed downstream the line fills and the flow stops; closed upstream too.
    QVERIFY(sendAndAwait({"vbA ChOff 5"}, "mfcsA.1>term1 _ChangedValue 0"));
    QVERIFY(tight.output().contains("mfcsA.1: no way through for the gas"));
    QVERIFY(sendAndAwait({"vbA ChOn 5"}, "mfcsA.1>term1 _ChangedValue 40"));
    QVERIFY(sendAndAwait({"vbA ChOff 1"}, "mfcsA.1>term1 _ChangedValue 0"));
    // Closing valves stops the flow but leaves the set value alone.
    QCOMPARE(ask("mfcsA.1 GetSettingValue", "mfcsA.1"), QString("@GetSettingValue 40"));
}

void TestKavixDevicesPaths::leakingValvePassesGas()
{
    // The outlet was not opened before this, so the 30 already flows through the leaking valve.
    QVERIFY(sendAndAwait({"vbB ChOn 1", "mfcsB.1 SetValue 30"}, "mfcsB.1>term1 _ChangedValue 30"));
    // The closed outlet still passes gas: the flow neither moves nor stops.
    QCOMPARE(ask("vbB ChOff 5", "vbB"), QString("@ChOff 5 0"));
    QCOMPARE(ask("mfcsB.1 GetValue", "mfcsB.1"), QString("@GetValue 30"));
    // Looks only at the output from the last ChOff 5 on, because an earlier report of a blocked
    // way would say nothing about this step.
    const QString output = leaking.output();
    QVERIFY(!output.mid(output.lastIndexOf("vbB ChOff 5")).contains("no way through"));
    // The closed source valve does not leak.
    QVERIFY(sendAndAwait({"vbB ChOff 1"}, "mfcsB.1>term1 _ChangedValue 0"));
}

// Three targets that must fail: a controller, a channel the valve block lacks, and a valve block
// without a channel.
void TestKavixDevicesPaths::leakNeedsAValve()
{
    // The loop variable is a QString, so each literal is converted and can be joined to "leak:"
    // with +.
    for (const QString target : {"mfcsA.1", "vbA.9", "vbA"}) {
        ToolProcess bad;
        QVERIFY(bad.start(KAVIX_DEVICES_PATH,
                          {"-c", "plantA.cfg", "--port", QString::number(server.port()), "--keys",
                           dir.filePath("keys"), "--fault", "leak:" + target},
                          dir.path()));
        // A node that is already served also ends a process with 1, so the message has to be
        // checked as well.
        QCOMPARE(bad.waitForExit(10000), 1);
        QVERIFY2(bad.output().contains("leak: " + target + " is no valve of the plant"),
                 qPrintable(bad.output()));
    }
}

QTEST_GUILESS_MAIN(TestKavixDevicesPaths)
#include "tst_kavixdevicespaths.moc"
