#include <QtTest>

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "devices/amfc.h"
#include "plant/controllerdevice.h"
#include "kavixserverprocess.h"
#include "link/kavix.h"
#include "messagelog.h"
#include "plantconfig.h"
#include "plantrig.h"
#include "testnode.h"
#include "toolprocess.h"
#include "window/alarmmodel.h"
#include "window/body.h"

namespace {

QString journalLineStarting(const QString &start)
{
    const QStringList lines =
        messageLogLines().filter(QRegularExpression("^" + QRegularExpression::escape(start)));
    return lines.value(0);
}

} // namespace

// Alarms from the plant's own faults: the real server and device nodes, with
// a controller that reaches only half of its set value.
class TestAlarms : public QObject
{
    Q_OBJECT

private slots:
    void stalledControllerRaisesAndClears();
    void serverRestartRaisesAndClears();
    void silentDeviceRaisesAndClears();
};

void TestAlarms::stalledControllerRaisesAndClears()
{
    PlantRig rig;
    QVERIFY(rig.start({"vb1", "mfc1", "mfcs"}));
    QVERIFY(loadPlantConfig(rig.port()));
    ToolProcess devices;
    QVERIFY(devices.start(KAVIX_DEVICES_PATH,
                          {"-c", "run.cfg", "--keys", rig.keysDir(), "--lag-ms", "100", "--noise",
                           "0", "--tick-ms", "40", "--fault", "stall:mfcs.a:0.5"},
                          rig.dir.path()));
    QVERIFY2(devices.waitForLine(QRegularExpression("ready: 3 node\\(s\\)"), 10000).hasMatch(),
             qPrintable(devices.output()));
    Body *body = rig.body = new Body;
    QTRY_VERIFY_WITH_TIMEOUT(body->link()->isLinked(), 5000);
    auto *mfc2 = static_cast<aMFC *>(body->plant().at(7));
    QCOMPARE(mfc2->controller()->dispName, "MFC2");
    // The settling time is the device's; the test need not wait it out.
    mfc2->controller()->flowCheckTimer->setInterval(100);
    AlarmModel *alarms = body->alarmList();

    mfc2->findChild<QLineEdit *>("NewSetPoint")->setText("20");
    mfc2->findChild<QPushButton *>("UpdateSetPoint")->click();
    QTRY_COMPARE_WITH_TIMEOUT(alarms->state(AlarmModel::AbnormalFlow, mfc2),
                              AlarmModel::ActiveUnacknowledged, 5000);
    const QString raised = journalLineStarting("Alarm: [MFC2] abnormal flow: set 20, flow ");
    QVERIFY2(!raised.isEmpty(), qPrintable(messageLogLines().join('\n')));
    QCOMPARE(alarms->rowCount(), 1);
    QCOMPARE("Alarm: [MFC2] " + alarms->text(0), raised);

    // Closed, the controller is right again: the alarm clears, and stays
    // listed until the operator acknowledges it.
    mfc2->findChild<QLineEdit *>("NewSetPoint")->setText("0");
    mfc2->findChild<QPushButton *>("UpdateSetPoint")->click();
    QTRY_COMPARE_WITH_TIMEOUT(alarms->state(AlarmModel::AbnormalFlow, mfc2),
                              AlarmModel::ClearedUnacknowledged, 5000);
    QCOMPARE(journalLineStarting("Alarm cleared: [MFC2]"),
             QString(raised).replace("Alarm:", "Alarm cleared:"));
    alarms->acknowledgeAll();
    QCOMPARE(alarms->rowCount(), 0);
    QCOMPARE(journalLineStarting("Alarm acknowledged: [MFC2]"),
             QString(raised).replace("Alarm:", "Alarm acknowledged:"));
    QVERIFY(devices.terminate() == 0);
}

// No link is an alarm only once there has been one.
void TestAlarms::serverRestartRaisesAndClears()
{
    PlantRig rig;
    QVERIFY(rig.start({"vb1"}));
    const quint16 port = rig.port();
    QVERIFY(loadPlantConfig(port, true, "KAVIX_RECONNECT 0.2\n"));
    Body *body = rig.body = new Body;
    AlarmModel *alarms = body->alarmList();
    QCOMPARE(alarms->rowCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(body->link()->isLinked(), 5000);
    QCOMPARE(alarms->rowCount(), 0);

    rig.server.kill();
    QTRY_COMPARE_WITH_TIMEOUT(alarms->state(AlarmModel::NoLink, body->link()),
                              AlarmModel::ActiveUnacknowledged, 5000);
    const QString server = QString("[127.0.0.1:%1] no link to the server").arg(port);
    QCOMPARE(messageLogLines().filter(QRegularExpression("^Alarm")),
             QStringList{"Alarm: " + server});

    KavixServerProcess again;
    QVERIFY(again.start(rig.keysDir(), {"--port", QString::number(port)}));
    QTRY_COMPARE_WITH_TIMEOUT(alarms->state(AlarmModel::NoLink, body->link()),
                              AlarmModel::ClearedUnacknowledged, 5000);
    QCOMPARE(messageLogLines().filter(QRegularExpression("^Alarm")),
             QStringList({"Alarm: " + server, "Alarm cleared: " + server}));
    alarms->acknowledgeAll();
    QCOMPARE(alarms->rowCount(), 0);
    delete body;
    rig.body = nullptr;
}

// The valve block is not there at first: its valves are marked not answering,
// and the one it answers for comes back.
void TestAlarms::silentDeviceRaisesAndClears()
{
    PlantRig rig;
    QVERIFY(rig.start({"vb1"}));
    QVERIFY(loadPlantConfig(rig.port(), true, "DEVICE_POLL 0.1\n"));
    Body *body = rig.body = new Body;
    AlarmModel *alarms = body->alarmList();
    aNode *v1 = body->plant().at(0);
    aNode *v2 = body->plant().at(1);
    // The polls are spread over the period: each valve in its own time.
    for (aNode *valve : {v1, v2})
        QTRY_COMPARE_WITH_TIMEOUT(alarms->state(AlarmModel::NoAnswer, valve),
                                  AlarmModel::ActiveUnacknowledged, 5000);
    QVERIFY(messageLogLines().contains("Alarm: [Ar L1] no answer"));
    alarms->acknowledgeAll();
    QCOMPARE(alarms->state(AlarmModel::NoAnswer, v1), AlarmModel::ActiveAcknowledged);

    QVERIFY(rig.startNode("vb1"));
    // Acknowledged before it cleared: it leaves the list (and comes back
    // when the next polls go unanswered).
    QSignalSpy removed(alarms, &QAbstractItemModel::rowsRemoved);
    rig.nodes["vb1"]->send("vb1>Plumvane.1 @IsOn ch1 0");
    QTRY_VERIFY_WITH_TIMEOUT(messageLogLines().contains("Alarm cleared: [Ar L1] no answer"), 5000);
    QCOMPARE(removed.size(), 1);
    QCOMPARE(alarms->state(AlarmModel::NoAnswer, v2), AlarmModel::ActiveAcknowledged);
}

QTEST_MAIN(TestAlarms)
#include "tst_alarms.moc"
