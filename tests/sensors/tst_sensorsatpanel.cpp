#include <QtTest>

#include <memory>

#include <QDockWidget>
#include <QMessageBox>
#include <QPushButton>

#include "config/config.h"
#include "devices/avalve.h"
#include "link/kavix.h"
#include "messagelog.h"
#include "plant/valvedevice.h"
#include "plantconfig.h"
#include "plantrig.h"
#include "testnode.h"
#include "sensors/panel/sensorsatpanel.h"
#include "sensors/sensordevice.h"
#include "sensors/sensorplant.h"
#include "sensors/sensorstate.h"
#include "sensors/widgets/sensorpanel.h"
#include "sensors/widgets/sensorpanels.h"
#include "toolprocess.h"
#include "window/alarmmodel.h"
#include "window/body.h"

namespace {

// A gas detector that closes the two Ar sources of tests/data/plant.cfg, an
// exhaust switch without which N2 L2 does not open.
const char *sensorLines = "DEVICE_POLL 0.2\n"
                          "SENSOR GD1 sens.1 gas ppm - - 25 50 60 60 5 3\n"
                          "SENSOR EXH sens.2 switch - - - - - 80 60 5 3\n"
                          "TRIP GD1 HH 3 1\n"
                          "COND_TO_OPEN 2 EXH OK\n";

} // namespace

// The sensors in a running panel on the real server, served by kavix-devices.
class TestSensorsAtPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tripClosesAndHoldsUntilReset();
    void interlockNamesASensor();
    void plantWithoutSensorsGetsNothing();

private:
    bool startPanel(const QString &extra, const QStringList &faults);
    aValve *valve(int index) const { return static_cast<aValve *>(body->plant().at(index)); }
    void click(int index) { valve(index)->findChild<QPushButton *>("B")->click(); }
    QString ask(const QString &request) { return rig->nodes["term1"]->ask("term1>" + request); }

    PlantRig *rig = nullptr;
    std::unique_ptr<ToolProcess> devices;
    Body *body = nullptr;
    SensorsAtPanel *sensors = nullptr;
};

void TestSensorsAtPanel::init()
{
    rig = new PlantRig;
    QVERIFY(rig->start({"vb1", "mfc1", "mfcs", "sens", "term1"}));
    QVERIFY(rig->startNode("term1"));
}

void TestSensorsAtPanel::cleanup()
{
    devices.reset();
    delete rig;
    rig = nullptr;
    body = nullptr;
}

bool TestSensorsAtPanel::startPanel(const QString &extra, const QStringList &faults)
{
    if (!loadPlantConfig(rig->port(), true, extra))
        return false;
    QStringList arguments{"-c", "run.cfg", "--keys", rig->keysDir(), "--lag-ms",
                          "0",  "--noise", "0",      "--tick-ms",    "40"};
    for (const QString &fault : faults)
        arguments << "--fault" << fault;
    devices = std::make_unique<ToolProcess>();
    if (!devices->start(KAVIX_DEVICES_PATH, arguments, rig->dir.path()) ||
        !devices->waitForLine(QRegularExpression("ready: \\d node\\(s\\)"), 10000).hasMatch())
        return false;
    body = rig->body = new Body;
    sensors = new SensorsAtPanel(body, config);
    return QTest::qWaitFor([this] { return body->link()->isLinked(); }, 5000);
}

void TestSensorsAtPanel::tripClosesAndHoldsUntilReset()
{
    // The leak starts late and lasts long enough for a slow (sanitizer) build
    // to open the valves before it and to check the held trip during it.
    QVERIFY(startPanel(sensorLines, {"leak:GD1:60:6:8"}));
    const SensorState &gd1 = sensors->sensors()->device(0)->state();
    QTRY_COMPARE_WITH_TIMEOUT(gd1.stateWord(), QString("OK"), 5000);
    click(0);
    click(2);
    QTRY_VERIFY_WITH_TIMEOUT(valve(0)->isOn() && valve(2)->isOn(), 5000);

    // The leak: both close, in the plant's order, and the operator is told.
    QTRY_COMPARE_WITH_TIMEOUT(gd1.stateWord(), QString("HH"), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(!valve(0)->isOn() && !valve(2)->isOn(), 5000);
    QCOMPARE(messageLogLines("Trip:"), QStringList{"Trip: [GD1] HH: closed Ar L1, Ar L3"});
    // The simulator's log has the channels switched off, in the order asked.
    const auto closedInOrder = [this] {
        const QString log = devices->output();
        const qsizetype first = log.indexOf("vb1 ChOff ch1");
        return first >= 0 && first < log.indexOf("vb1 ChOff ch3");
    };
    QTRY_VERIFY_WITH_TIMEOUT(closedInOrder(), 5000);
    QMessageBox *box = sensors->panels()->messageBox();
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), QString("Trip: [GD1] High-high: closed Ar L1, Ar L3"));
    QVERIFY(body->alarmList()->rowCount() > 0);

    // Nobody opens a tripped valve, and the trip stays while the leak does.
    click(0);
    QCOMPARE(box->text(), QString("[Ar L1] stays closed: tripped by [GD1]. Reset the trip first."));
    QVERIFY(messageLogLines("Not opening").contains("Not opening [Ar L1]: tripped by [GD1]"));
    // Nor does a client, nor the valve's own timer.
    QCOMPARE(ask("Plumvane.SRC SetGas Ar 10"), QString("Plumvane.SRC>term1 Er:tripped by [GD1]"));
    const qsizetype refusals = messageLogLines("Not opening [Ar L1]").size();
    valve(0)->valve()->setTimeToOpen(0.005);
    QTRY_VERIFY_WITH_TIMEOUT(messageLogLines("Not opening [Ar L1]").size() > refusals, 3000);
    valve(0)->valve()->setTimeToOpen(0);
    QTest::qWait(300);
    QVERIFY(!valve(0)->isOn());
    auto *reset = sensors->panels()->panel(0)->findChild<QPushButton *>();
    QVERIFY(reset->isEnabled());
    reset->click();
    QCOMPARE(box->text(), QString("The trip of [GD1] stays while it reads High-high."));
    QCOMPARE(ask("Plumvane.CH1 ResetTrip GD1"), QString("Plumvane.CH1>term1 Er:[GD1] is still HH"));
    QCOMPARE(ask("Plumvane GetSensors"),
             QString("Plumvane>term1 @GetSensors [GD1,60,ppm,HH] [EXH,1,-,GOOD]"));

    // The leak over, a client resets the trip and the valve opens again.
    QTRY_COMPARE_WITH_TIMEOUT(gd1.stateWord(), QString("OK"), 15000);
    QCOMPARE(ask("Plumvane.SRC ResetTrip GD1"), QString("Plumvane.SRC>term1 Ok:"));
    QCOMPARE(messageLogLines("Trip reset"), QStringList{"Trip reset: [GD1] by term1"});
    QTRY_VERIFY(!reset->isEnabled());
    click(0);
    QTRY_VERIFY_WITH_TIMEOUT(valve(0)->isOn(), 5000);
}

// "EXH OK" stands beside the line's other pairs; a refusal names the sensor.
void TestSensorsAtPanel::interlockNamesASensor()
{
    QVERIFY(startPanel(sensorLines, {"exhaust-off:1.5"}));
    const SensorState &exhaust = sensors->sensors()->device(1)->state();
    QTRY_COMPARE_WITH_TIMEOUT(exhaust.stateWord(), QString("GOOD"), 5000);
    click(1);
    QTRY_VERIFY_WITH_TIMEOUT(valve(1)->isOn(), 5000);
    click(1);
    QTRY_VERIFY_WITH_TIMEOUT(!valve(1)->isOn(), 5000);

    QTRY_COMPARE_WITH_TIMEOUT(exhaust.stateWord(), QString("BAD"), 5000);
    click(1);
    QTest::qWait(300);
    QVERIFY(!valve(1)->isOn());
    QVERIFY(messageLogLines("Valv [N2 L2]")
                .contains("Valv [N2 L2] : checking a condition to Open [[Sensor EXH]:[OK], ] : "
                          "is [0]"));
    auto *refusal = valve(1)->findChild<QMessageBox *>();
    QVERIFY(refusal);
    QCOMPARE(refusal->text(),
             QString("A condition 'the sensor [EXH] reading OK' is not fulfilled.  "));
}

void TestSensorsAtPanel::plantWithoutSensorsGetsNothing()
{
    QVERIFY(startPanel("DEVICE_POLL 0.2\n", {}));
    QVERIFY(sensors->sensors()->isEmpty());
    QVERIFY(!sensors->dock());
    QVERIFY(body->findChildren<QDockWidget *>().isEmpty());
    QCOMPARE(ask("Plumvane GetSensors"), QString("Plumvane>term1 @GetSensors"));
    click(0);
    QTRY_VERIFY_WITH_TIMEOUT(valve(0)->isOn(), 5000);
}

QTEST_MAIN(TestSensorsAtPanel)
#include "tst_sensorsatpanel.moc"
