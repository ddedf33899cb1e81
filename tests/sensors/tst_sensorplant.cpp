/*
 * Takes sensors through a full trip with a real server and simulated devices: normal readings, a
 * gas leak, devices falling silent, and resets once they are back. Values reach SensorPlant by
 * polls and events; a trip calls the closer and refuses the opening of its valves until it is
 * reset. The closer here just records what it is asked to close. The tests share the processes and
 * standing trips and build on each other, so their order matters.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "alarms/alarmclock.h"
#include "config/config.h"
#include "kavixserverprocess.h"
#include "link/clientlist.h"
#include "link/kavix.h"
#include "link/smsg.h"
#include "messagelog.h"
#include "plant/plantdescription.h"
#include "sensors/sensordevice.h"
#include "sensors/sensorplant.h"
#include "sensors/sensorstate.h"
#include "toolprocess.h"

namespace {

// The same pair is written to the key file of each node, so the server, devices and panel agree.
const QStringList keys{"sp-one-31", "sp-two-64"};

// A detector that trips the Ar and O2 sources at HH, an exhaust switch that
// trips N2, a cylinder on the Ar source that trips it when it falls silent.
const char *plant = R"(VALVE 1 "0 0 1 1" Ar 1 Ar-Line vb1 1 10 10 2 2
VALVE 2 "1 0 1 1" N2 1 N2-Line vb1 2 20 10 2 2
VALVE 3 "2 0 1 1" O2 1 O2-Line vb1 3 30 10 2 2
MFC 1 "0 0 1 1" Ar 1 M1 mfcs 1 10 30 3 2 200 0.01
CONNECT VALVE 1 MFC 1
SENSOR P1  sens.1 pressure bar - 20 - -  10 50 3 2
SENSOR GD1 sens.2 gas      ppm - -  25 50 20 50 3 2
SENSOR EXH sens.3 switch   -   - -  -  - 30 50 3 2
SUPPLY P1 1 150 10
TRIP GD1 HH 3 1
TRIP EXH BAD 2
TRIP P1 NO_ANSWER 1
)";

void writeFile(const QString &path, const QByteArray &text)
{
    // The file is closed, and so flushed, when this object goes out of scope at the end.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

SMsg request(const QString &line)
{
    // The part before ">" is the sender, on which the permission to reset depends.
    SMsg msg;
    msg.parse(line);
    return msg;
}

} // namespace

// The sensors of a plant on a real kavix-server, served by kavix-devices.
class TestSensorPlant : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readsAtConnectionAndOnEvents();
    void leakTripsAndHoldsUntilReset();
    void silentSensorTrips();
    void resetOnlyOnceCleared();

private:
    bool startDevices(ToolProcess &process, const QStringList &faults);
    const SensorState &state(const QString &name) const;

    // Declared before the processes, so the directory is removed after they are gone.
    QTemporaryDir dir;
    QString before;
    KavixServerProcess server;
    ToolProcess devices;
    // A second process, so that the devices can come back without the leak after the first was
    // ended.
    ToolProcess restarted;
    PlantDescription description;
    Kavix *link = nullptr;
    SensorPlant *sensors = nullptr;
    QList<QPair<QList<int>, QString>> closed;
    QList<AlarmTransition> steps;
};

bool TestSensorPlant::startDevices(ToolProcess &process, const QStringList &faults)
{
    // The port is known once the server has started, so that must come first. Noise is 0 because
    // the tests compare readings exactly.
    QStringList arguments{"-c",           "plant.cfg", "--port",    QString::number(server.port()),
                          "--keys",       "keys",      "--lag-ms",  "50",
                          "--noise",      "0",         "--tick-ms", "40",
                          "--cylinder-s", "20"};
    for (const QString &fault : faults)
        arguments << "--fault" << fault;
    // The three nodes are vb1, mfcs and sens; without waiting for them, the first polls could go
    // unanswered.
    return process.start(KAVIX_DEVICES_PATH, arguments, dir.path()) &&
           process.waitForLine(QRegularExpression("ready: 3 node"), 10000).hasMatch();
}

const SensorState &TestSensorPlant::state(const QString &name) const
{
    // The name must be one of the plant's SENSOR lines, since its position is used unchecked.
    return sensors->device(sensors->description().find(name))->state();
}

void TestSensorPlant::initTestCase()
{
    QVERIFY(dir.isValid());
    before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QVERIFY(QDir().mkdir("keys"));
    for (const char *node : {"vb1", "mfcs", "sens", "Plumvane"})
        KavixServerProcess::writeKeyFile(QStringLiteral("keys/%1.key").arg(node), keys);
    writeFile("plant.cfg", plant);
    QVERIFY2(server.start(dir.filePath("keys")), qPrintable(server.log()));
    // The leak takes GD1 to 60, above its HIGH_LIMIT of 50.
    QVERIFY2(startDevices(devices, {"leak:GD1:60:1.5"}), qPrintable(devices.output()));

    Config config;
    QVERIFY(config.readFile("plant.cfg"));
    description = PlantDescription::fromConfig(config);
    link = new Kavix("127.0.0.1", QString::number(server.port()), "keys/Plumvane", "Plumvane");
    sensors = new SensorPlant(SensorDescription::fromConfig(config, description), description, link,
                              AlarmClock::system());
    // Commands are taken from the node "ops", with or without a channel: "ops.7" is accepted
    // later.
    sensors->setClients(ClientList::fromLines({"ops"}));
    sensors->setPollInterval(200);
    sensors->setCloser([this](const QList<int> &valves, const QString &sensor) {
        closed << qMakePair(valves, sensor);
    });
    connect(sensors, &SensorPlant::alarmStepped, this,
            [this](const AlarmTransition &step) { steps << step; });
    // Set up before connecting, so a quick ready signal is not missed.
    QSignalSpy ready(link, &Kavix::ready);
    QVERIFY(link->connectToServer());
    QVERIFY(ready.wait(5000));
}

void TestSensorPlant::cleanupTestCase()
{
    // The sensors use the link, so they go before it.
    delete sensors;
    delete link;
    QDir::setCurrent(before);
}

void TestSensorPlant::readsAtConnectionAndOnEvents()
{
    // The cylinder starts full, at the 150 of its SUPPLY line. A switch says GOOD where the others
    // say OK.
    QTRY_COMPARE_WITH_TIMEOUT(sensors->getSensors(),
                              QString("@GetSensors [P1,150,bar,OK] [GD1,0,ppm,OK] [EXH,1,-,GOOD]"),
                              5000);
    QVERIFY(sensors->interlockHolds("EXH"));
    QVERIFY(!sensors->interlockHolds("NOPE"));
    QVERIFY(steps.isEmpty());

    // The Ar source open and drawn from: the pressure falls between polls too.
    link->send("t", "mfcs.1", "SetValue", "100");
    link->send("t", "vb1", "ChOn", "1");
    // A missing value counts as 150 here, so it cannot pass for a drop.
    QTRY_VERIFY_WITH_TIMEOUT(state("P1").value().value_or(150) < 148, 5000);
    link->send("t", "vb1", "ChOff", "1");
}

void TestSensorPlant::leakTripsAndHoldsUntilReset()
{
    QTRY_COMPARE_WITH_TIMEOUT(state("GD1").stateWord(), QString("HH"), 5000);
    // One call for the trip, though readings keep coming while the leak stands.
    QCOMPARE(closed.size(), 1);
    // Stop-All order: plant positions of VALVE 1, then VALVE 3.
    QCOMPARE(closed.first(), qMakePair(QList<int>{0, 2}, QString("GD1")));
    QCOMPARE(messageLogLines("Trip:"), QStringList{"Trip: [GD1] HH: closed Ar Ar-Line, O2 O2-Line"});
    QStringList raised;
    for (const AlarmTransition &step : std::as_const(steps))
        raised << QStringLiteral("%1 %2 %3")
                      .arg(step.source, step.kind, AlarmTransition::priorityName(step.priority));
    // The reading passes both limits, and the two alarms come with the graver HH first.
    QCOMPARE(raised, QStringList({"GD1 HH High", "GD1 H Medium"}));

    QCOMPARE(sensors->openRefusal(0), QString("Er:tripped by [GD1]"));
    QCOMPARE(sensors->openRefusal(2), QString("Er:tripped by [GD1]"));
    // VALVE 2 belongs to the trip of EXH, so the leak leaves it free.
    QCOMPARE(sensors->openRefusal(1), QString());
    QCOMPARE(sensors->resetTrip("GD1", "Operator"), QString("Er:[GD1] is still HH"));
    // The sender is checked before the trip: GD1 is still HH, yet the answer is about the node.
    QCOMPARE(sensors->resetTripRequest(request("intruder>Plumvane ResetTrip GD1")),
             QString("Er:node [intruder] may not command this plant"));
    QCOMPARE(sensors->resetTripRequest(request("ops>Plumvane ResetTrip EXH")),
             QString("Er:[EXH] is not tripped"));
    QVERIFY(messageLogLines("Trip reset").isEmpty());
}

// The simulator gone, the cylinder no longer answers: its source closes.
void TestSensorPlant::silentSensorTrips()
{
    // Drops the leak's call, so what is found below came from the silence.
    closed.clear();
    QCOMPARE(devices.terminate(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(state("P1").stateWord(), QString("NO_ANSWER"), 5000);
    // Position 0 is already held by GD1, but the trip of P1 still asks for it to be closed and is
    // logged.
    QVERIFY(closed.contains(qMakePair(QList<int>{0}, QString("P1"))));
    QVERIFY(messageLogLines("Trip:").contains("Trip: [P1] NO_ANSWER: closed Ar Ar-Line"));
    // The last values stay beside NO_ANSWER. The pressure is taken from the state, as how far the
    // cylinder was drawn down is not fixed.
    QCOMPARE(sensors->getSensors(),
             QString("@GetSensors [P1,%1,bar,NO_ANSWER] [GD1,60,ppm,NO_ANSWER] [EXH,1,-,NO_ANSWER]")
                 .arg(QString::number(*state("P1").value(), 'g', 6)));
    // The switch still shows its good 1, but a silent sensor does not hold an interlock.
    QVERIFY(!sensors->interlockHolds("EXH"));
}

void TestSensorPlant::resetOnlyOnceCleared()
{
    QVERIFY2(startDevices(restarted, {}), qPrintable(restarted.output()));
    QTRY_COMPARE_WITH_TIMEOUT(state("GD1").stateWord(), QString("OK"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(state("P1").stateWord(), QString("OK"), 5000);
    // Both sensors read OK again, and still the trip stands: recovery alone does not release a
    // valve.
    QCOMPARE(sensors->openRefusal(2), QString("Er:tripped by [GD1]"));
    QCOMPARE(sensors->resetTripRequest(request("ops.7>Plumvane ResetTrip GD1")), QString("Ok:"));
    QCOMPARE(sensors->openRefusal(2), QString());
    // Position 0 was held by two trips. Resetting GD1 leaves the one of P1, which needs its own
    // reset.
    QCOMPARE(sensors->openRefusal(0), QString("Er:tripped by [P1]"));
    QCOMPARE(sensors->resetTrip("P1", "Operator"), QString("Ok:"));
    QCOMPARE(sensors->openRefusal(0), QString());
    // The two successful resets and who asked for them; the refused ones left no line.
    QCOMPARE(messageLogLines("Trip reset"),
             QStringList({"Trip reset: [GD1] by ops.7", "Trip reset: [P1] by Operator"}));
    QCOMPARE(sensors->resetTrip("P1", "Operator"), QString("Er:[P1] is not tripped"));
}

QTEST_GUILESS_MAIN(TestSensorPlant)
#include "tst_sensorplant.moc"
