// The panel as an operator starts it, with and without a broker in its
// configuration, against a real mosquitto.
#include <memory>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "accessfixture.h"
#include "busfixture.h"
#include "kavixserverprocess.h"
#include "mosquittoprocess.h"
#include "mqttprobe.h"

// Each test runs the built Plumvane program as a child process and judges it from outside: by what
// MqttProbe receives from the broker, by log.log in the work folder and by the program's standard
// error. Qt Test uses one object for all test functions, so the members live on from test to test
// unless cleanup() puts them back.
class TestPanelBus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void publishesStatusAndDevices();
    void leavesTheBrokerAloneWithoutHost();
    void commandOverTheBusChangesThePlant();
    void commandOverTheBusPassesTheAccessRules();

private:
    // Without a server port the panel's server is away.
    void startPanel(const QString &busLines, quint16 kavixPort = 0);
    // A real server and the simulated devices of tests/data/plant.cfg.
    bool startServerAndDevices();
    // A second second of the panel's event loop: it tries its Kavix server again.
    bool panelRetried();
    std::unique_ptr<MqttProbe> subscriber(const QString &filter);
    QString messageLogText() const;

    std::unique_ptr<MosquittoProcess> broker;
    std::unique_ptr<QTemporaryDir> work;
    QProcess panel;
    QByteArray diagnostics;
    std::unique_ptr<KavixServerProcess> server;
    QProcess devices;
};

void TestPanelBus::init()
{
    broker = std::make_unique<MosquittoProcess>();
    QVERIFY2(broker->start(), "mosquitto did not start");
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
}

// Qt Test calls this also after a test function that failed, so a QVERIFY that returns early
// leaves no panel or devices running. The processes are ended first, because they work inside the
// temporary folder and talk to the server and the broker.
void TestPanelBus::cleanup()
{
    for (QProcess *process : {&panel, &devices}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            // kill() returns before the process is gone. Both QProcess members are used again by
            // later tests, and start() does nothing on one that is still running, so the end is
            // waited for.
            process->waitForFinished(5000);
        }
    }
    server.reset();
    work.reset();
    broker.reset();
    // panelRetried() searches all text gathered so far; an attempt traced in an earlier test would
    // otherwise satisfy it at once.
    diagnostics.clear();
}

// Writes run.cfg and starts the panel on it. The port fills %1 first; the two-string arg() then
// fills %2 and %3 in one pass, so a percent sign in the path or in busLines is not taken for a
// marker. A QVERIFY that fails here leaves only this helper: the test is marked failed, but its
// function goes on.
void TestPanelBus::startPanel(const QString &busLines, quint16 kavixPort)
{
    // Where no server listens the panel retries, as one whose server is away.
    const QString config = QStringLiteral("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\n"
                                          "KEY_FILE_NAME keys/Plumvane\n"
                                          "NAME_ON_KAVIX Plumvane\nINCLUDE %2\n%3")
                               .arg(kavixPort ? kavixPort : MosquittoProcess::freePort())
                               .arg(QStringLiteral(PLUMVANE_TEST_DATA "/plant.cfg"), busLines);
    QFile file(work->filePath(QStringLiteral("run.cfg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(config.toUtf8());
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets a program with windows run on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The link's developer trace tells each attempt.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("plumvane.link.debug=true"));
    panel.setProcessEnvironment(environment);
    // The tests put keys and users.txt into this folder and look for log.log in it, so the
    // relative names in the configuration have to resolve here.
    panel.setWorkingDirectory(work->path());
    panel.start(QStringLiteral(PLUMVANE_BINARY_DIR "/Plumvane"), {"-c", file.fileName(), "-e"});
    QVERIFY2(panel.waitForStarted(), "Plumvane did not start");
}

// Call this before startPanel(), which needs server->port(). The steps depend on each other: the
// server is started on the folder of key files, and devices.cfg can name the port only once the
// server is up. Failure is returned as false, since QVERIFY cannot be used in a function with a
// result; the callers wrap the call in QVERIFY.
bool TestPanelBus::startServerAndDevices()
{
    const QString keys = work->filePath(QStringLiteral("keys"));
    if (!QDir().mkpath(keys))
        return false;
    // Writes one file for each name, for example keys/mfc1.key with the two keys mfc1-k1 and
    // mfc1-k2. The name Plumvane matches both NAME_ON_KAVIX and KEY_FILE_NAME in the panel's
    // run.cfg.
    for (const QString name : {"Plumvane", "vb1", "mfc1", "mfcs"})
        KavixServerProcess::writeKeyFile(
            keys + QLatin1Char('/') + name + QStringLiteral(".key"),
            {name + QStringLiteral("-k1"), name + QStringLiteral("-k2")});
    // Made here and not in init(), as only the command tests need a server; for the others the
    // reset() in cleanup() acts on an empty pointer.
    server = std::make_unique<KavixServerProcess>();
    if (!server->start(keys))
        return false;
    // The devices read the plant from the panel's own configuration.
    QFile config(work->filePath(QStringLiteral("devices.cfg")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(QStringLiteral("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\nINCLUDE %2\n")
                     .arg(server->port())
                     .arg(QStringLiteral(PLUMVANE_TEST_DATA "/plant.cfg"))
                     .toUtf8());
    config.close();
    devices.setWorkingDirectory(work->path());
    devices.start(QStringLiteral(KAVIX_DEVICES_PATH),
                  {"-c", config.fileName(), "--keys", keys, "--lag-ms", "0", "--noise", "0",
                   "--tick-ms", "40"});
    // Each read empties the process's buffer and the ready line may come in pieces, so the text is
    // collected across polls.
    QByteArray said;
    // The wait also ends when the process exits, so a failed start is noticed at once and not
    // after 10 seconds. An exit makes the wait itself succeed, which is why the ready line is
    // looked for once more afterwards.
    return QTest::qWaitFor(
               [&] {
                   said += devices.readAllStandardError();
                   return said.contains("ready: 3 node(s)") ||
                          devices.state() == QProcess::NotRunning;
               },
               10000) &&
           said.contains("ready: 3 node(s)");
}

// Made to be polled: each call moves the newly arrived trace into diagnostics and searches the
// whole of it. The panel must still be running, so one that tried the link and then crashed does
// not count.
bool TestPanelBus::panelRetried()
{
    diagnostics += panel.readAllStandardError();
    return panel.state() == QProcess::Running && diagnostics.contains("link: trying");
}

// Opens the file afresh on each call, so a polling caller sees lines added since the last one. A
// log that does not exist yet reads as empty text, and the poll goes on.
QString TestPanelBus::messageLogText() const
{
    QFile file(work->filePath(QStringLiteral("log.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The caller owns the probe and must check it for null before use, as a failed connection or
// subscription gives no probe.
std::unique_ptr<MqttProbe> TestPanelBus::subscriber(const QString &filter)
{
    MqttProbe::Options options;
    options.port = broker->port();
    auto probe = std::make_unique<MqttProbe>(options);
    if (!probe->connectAndSubscribe({filter}))
        return nullptr;
    return probe;
}

void TestPanelBus::publishesStatusAndDevices()
{
    // Subscribed before the panel starts, so that nothing it publishes is missed, whether retained
    // or not.
    const auto probe = subscriber(QStringLiteral("plumvane/test/#"));
    QVERIFY(probe);
    startPanel(QStringLiteral("MQTT_HOST 127.0.0.1\nMQTT_PORT %1\nMQTT_TOPIC_ROOT plumvane/test\n")
                   .arg(broker->port()));

    // Ten seconds instead of the usual five of QTRY_COMPARE, because a whole program has to start
    // and connect first.
    QTRY_COMPARE_WITH_TIMEOUT(jsonOf(probe->last("plumvane/test/status")).value("state").toString(),
                              "online", 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!probe->last("plumvane/test/device/Valve1").isNull(), 10000);
    const QJsonObject valve = jsonOf(probe->last("plumvane/test/device/Valve1"));
    QCOMPARE(valve.value("kind").toString(), "Valve");
    QCOMPARE(valve.value("open").toBool(), false);
    QCOMPARE(valve.value("liveness").toString(), "never answered");
    QTRY_VERIFY(messageLogText().contains("MQTT"));
    // Its server is away: the link is still being made.
    QTRY_COMPARE(jsonOf(probe->last("plumvane/test/link")).value("state").toString(), "connecting");

    // What a subscriber that comes later gets from the broker alone.
    const auto late = subscriber(QStringLiteral("plumvane/test/device/Valve1"));
    QVERIFY(late);
    QTRY_VERIFY(!late->messages("plumvane/test/device/Valve1").isEmpty());
    // A broker sets the retained flag on a stored message it hands to a new subscription, not on
    // one passed on live to an existing subscriber. The flag thus shows that a late client need
    // not wait for the valve's next change.
    QVERIFY(late->messages("plumvane/test/device/Valve1").first().retained);
}

void TestPanelBus::leavesTheBrokerAloneWithoutHost()
{
    // Settings of the bridge without its host: the bridge stays off.
    startPanel(QStringLiteral("MQTT_PORT %1\nMQTT_TOPIC_ROOT plumvane/test\n").arg(broker->port()));
    // A traced link attempt shows that the panel has read its configuration and is at work, so its
    // silence on the bus is not just that of a program still starting.
    QTRY_VERIFY_WITH_TIMEOUT(panelRetried(), 10000);
    // With the panel gone before the probe connects, nothing can be added to the broker's messages
    // or connections while they are counted.
    panel.kill();
    QVERIFY(panel.waitForFinished(5000));

    // The broker hands retained messages before anything published later.
    const auto probe = subscriber(QStringLiteral("#"));
    QVERIFY(probe);
    probe->publish(QStringLiteral("probe/marker"), "end");
    QTRY_VERIFY(!probe->messages("probe/marker").isEmpty());
    // One message means the marker alone: any retained topic left by the panel would have come
    // before it and made the count 2 or more.
    QCOMPARE(probe->messages().size(), 1);
    QVERIFY2(!messageLogText().contains("MQTT"), qPrintable(messageLogText()));
    // The single connection is the probe's own. This also catches a panel that connected but
    // published nothing, which the message count cannot show.
    QCOMPARE(broker->log().count("New client connected"), 1);
}

void TestPanelBus::commandOverTheBusChangesThePlant()
{
    QVERIFY(startServerAndDevices());
    const auto probe = subscriber(QStringLiteral("plumvane/test/#"));
    QVERIFY(probe);
    startPanel(QStringLiteral("MQTT_HOST 127.0.0.1\nMQTT_PORT %1\nMQTT_TOPIC_ROOT plumvane/test\n"
                              "MQTT_COMMANDS on\n")
                   .arg(broker->port()),
               server->port());
    QTRY_COMPARE_WITH_TIMEOUT(jsonOf(probe->last("plumvane/test/link")).value("state").toString(),
                              "linked", 10000);
    QTRY_COMPARE_WITH_TIMEOUT(
        jsonOf(probe->last("plumvane/test/device/MFC1")).value("liveness").toString(), "live",
        10000);
    // Its node answers "closed", as the valve already shows.
    QTRY_COMPARE_WITH_TIMEOUT(
        jsonOf(probe->last("plumvane/test/device/Valve1")).value("liveness").toString(), "live",
        10000);
    // Taken before the command, so that the open valve seen later is the command's doing.
    QVERIFY(!jsonOf(probe->last("plumvane/test/device/Valve1")).value("open").toBool());

    // As a Kavix client's SetGas at CH1: Ar through valve 1 and MFC1 out of valve 5.
    probe->publish(QStringLiteral("plumvane/test/cmd/CH1"),
                   R"({"cmd": "SetGas", "params": "Ar 20", "by": "ops"})");
    // A command sent to cmd/CH1 is answered on reply/CH1. The changes in the plant are polled
    // separately below, since the reply and the device topics come as messages of their own.
    QTRY_COMPARE_WITH_TIMEOUT(probe->last("plumvane/test/reply/CH1"), QByteArray("Ok: 20"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(
        jsonOf(probe->last("plumvane/test/device/Valve5")).value("open").toBool(), 10000);
    QTRY_VERIFY(jsonOf(probe->last("plumvane/test/device/Valve1")).value("open").toBool());
    QTRY_COMPARE(jsonOf(probe->last("plumvane/test/device/MFC1")).value("set_value").toDouble(),
                 20.0);
    QTRY_VERIFY2(messageLogText().contains("Request from mqtt:ops to CH1: SetGas Ar 20 -> Ok: 20"),
                 qPrintable(messageLogText()));
    // Exactly one entry: a command delivered or logged twice would show here, although the plant
    // would look the same.
    QCOMPARE(messageLogText().count("Request from mqtt:ops"), 1);

    // A question changes nothing and is answered as the Kavix one.
    probe->publish(QStringLiteral("plumvane/test/cmd/CH1"), R"({"cmd": "GetNowGas", "by": "ops"})");
    // The reply topic still holds "Ok: 20" from the command before, so the wait is for the new
    // beginning and not just for any reply.
    QTRY_VERIFY_WITH_TIMEOUT(probe->last("plumvane/test/reply/CH1").startsWith("@GetNowGas "),
                             10000);
}

void TestPanelBus::commandOverTheBusPassesTheAccessRules()
{
    // Written before the panel starts, because its configuration names this file as USERS_FILE.
    QVERIFY(writeFile(work->filePath(QStringLiteral("users.txt")), testUserLines()));
    QVERIFY(startServerAndDevices());
    const auto probe = subscriber(QStringLiteral("plumvane/test/#"));
    QVERIFY(probe);
    startPanel(QStringLiteral("MQTT_HOST 127.0.0.1\nMQTT_PORT %1\nMQTT_TOPIC_ROOT plumvane/test\n"
                              "MQTT_COMMANDS on\nUSERS_FILE users.txt\nREMOTE_DEFAULT local\n")
                   .arg(broker->port()),
               server->port());
    // Waiting until MFC1 is live rules out that the command is refused merely because the devices
    // have not answered yet.
    QTRY_COMPARE_WITH_TIMEOUT(
        jsonOf(probe->last("plumvane/test/device/MFC1")).value("liveness").toString(), "live",
        10000);

    probe->publish(QStringLiteral("plumvane/test/cmd/CH1"),
                   R"({"cmd": "SetGas", "params": "Ar 20", "by": "ops"})");
    QTRY_COMPARE_WITH_TIMEOUT(probe->last("plumvane/test/reply/CH1"),
                              QByteArray("Er:panel in local mode"), 10000);
    QTRY_VERIFY(messageLogText().contains(
        "Request from mqtt:ops to CH1: SetGas Ar 20 -> Er:panel in local mode"));
    // The panel's own view of the path, valves first opened at the panel.
    probe->publish(QStringLiteral("plumvane/test/cmd/CH1"), R"({"cmd": "Stat", "by": "ops"})");
    QTRY_VERIFY_WITH_TIMEOUT(probe->last("plumvane/test/reply/CH1").startsWith("@Stat "), 10000);
    const QByteArray stat = probe->last("plumvane/test/reply/CH1");
    // Both conditions look at one and the same reply. At least one closed valve is required, so a
    // reply that lists no valves at all cannot pass as "nothing open".
    QVERIFY2(stat.contains(",Close]") && !stat.contains(",Open]"), stat.constData());
    // The refused command has its single line in the log; the Stat sent afterwards adds no second
    // SetGas entry.
    QCOMPARE(messageLogText().count("Request from mqtt:ops to CH1: SetGas"), 1);
}

QTEST_GUILESS_MAIN(TestPanelBus)
#include "tst_panelbus.moc"
