#include <QtTest>

#include <QPushButton>

#include "devices/anode.h"
#include "link/kavix.h"
#include "plant/device.h"
#include "plant/plant.h"
#include "plantconfig.h"
#include "plantrig.h"
#include "testnode.h"
#include "window/body.h"

// The plant's stream of typed changes, as a bridge would see it: what
// changed, before and after, and the state the plant then holds.
class TestPlantChanges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void linkComesUp();
    void valveStateFromItsNode();
    void controllerValues();
    void abnormalFlowIsAnAlarm();

private:
    QList<DeviceChange> changesOf(int device, DeviceChange::What what);

    PlantRig rig;
    Body *body = nullptr;
    Plant *plant = nullptr;
    QList<DeviceChange> seen;
    QList<LinkChange> links;
    QList<AlarmChange> alarms;
};

void TestPlantChanges::initTestCase()
{
    QVERIFY(rig.start({"vb1", "mfc1", "mfcs"}));
    QVERIFY(rig.startNode("vb1"));
    QVERIFY(rig.startNode("mfc1"));
    QVERIFY(loadPlantConfig(rig.port()));
    body = rig.body = new Body;
    plant = body->plantModel();
    QVERIFY(plant);
    QCOMPARE(plant->deviceCount(), 11);
    connect(plant, &Plant::deviceChanged, this, [this](const DeviceChange &c) { seen << c; });
    connect(plant, &Plant::linkChanged, this, [this](const LinkChange &c) { links << c; });
    connect(plant, &Plant::alarmChanged, this, [this](const AlarmChange &c) { alarms << c; });
    QTRY_VERIFY_WITH_TIMEOUT(body->link()->isLinked(), 5000);
}

QList<DeviceChange> TestPlantChanges::changesOf(int device, DeviceChange::What what)
{
    QList<DeviceChange> found;
    for (const DeviceChange &change : std::as_const(seen))
        if (change.device == device && change.what == what)
            found << change;
    return found;
}

void TestPlantChanges::linkComesUp()
{
    QTRY_COMPARE(links.size(), 1);
    QVERIFY(links.first().up);
    QVERIFY(!links.first().again);
    QCOMPARE(links.first().server, QStringLiteral("127.0.0.1:%1").arg(rig.port()));
    QVERIFY(links.first().at > 0);
    // Valves and controllers show live values from now on.
    QVERIFY(plant->status(0).live);
    QVERIFY(!changesOf(6, DeviceChange::Live).isEmpty());
}

void TestPlantChanges::valveStateFromItsNode()
{
    // Valve 3 (position 2) opened by its valve block, then the operator closes it.
    seen.clear();
    rig.nodes["vb1"]->send("vb1>Plumvane.3 @IsOn ch3 1");
    QTRY_COMPARE(changesOf(2, DeviceChange::On).size(), 1);
    const DeviceChange opened = changesOf(2, DeviceChange::On).first();
    QCOMPARE(opened.before, 0.0);
    QCOMPARE(opened.after, 1.0);
    QVERIFY(plant->status(2).on);
    body->plant().at(2)->findChild<QPushButton *>("B")->click();
    QCOMPARE(changesOf(2, DeviceChange::On).size(), 2);
    QVERIFY(!plant->status(2).on);

    // An answer confirming what it shows is reported, yet neither drawn nor data-logged.
    seen.clear();
    QSignalSpy shown(body->plant().at(2)->device(), &Device::newStat);
    rig.nodes["vb1"]->send("vb1>Plumvane.3 @IsOn ch3 0");
    QTRY_COMPARE(changesOf(2, DeviceChange::On).size(), 1);
    QCOMPARE(changesOf(2, DeviceChange::On).first().before, 0.0);
    QCOMPARE(changesOf(2, DeviceChange::On).first().after, 0.0);
    QVERIFY(shown.isEmpty());
}

void TestPlantChanges::controllerValues()
{
    // MFC1 (position 6) reports a set value and a flow in device units.
    seen.clear();
    rig.nodes["mfc1"]->send("mfc1>System _Ev_ChangedSettingValue 20");
    rig.nodes["mfc1"]->send("mfc1>System _Ev_ChangedValue 19.5");
    QTRY_COMPARE(changesOf(6, DeviceChange::Flow).size(), 1);
    const DeviceChange setValue = changesOf(6, DeviceChange::SetValue).value(0);
    QCOMPARE(setValue.after, 20.0);
    QCOMPARE(setValue.shown, 20.0);
    const DeviceChange on = changesOf(6, DeviceChange::On).value(0);
    QCOMPARE(on.after, 1.0);
    QCOMPARE(plant->status(6).flow, 19.5);
    QCOMPARE(plant->status(6).shownFlow, 19.5);
    QCOMPARE(plant->status(6).setValue, 20.0);
    QVERIFY(plant->status(6).on);
}

void TestPlantChanges::abnormalFlowIsAnAlarm()
{
    // Past the settling time a flow 10 % off is abnormal: a change of the
    // verdict and an alarm for the controller.
    alarms.clear();
    seen.clear();
    rig.nodes["mfc1"]->send("mfc1>System _Ev_ChangedSettingValue 100");
    QTRY_COMPARE(changesOf(6, DeviceChange::SetValue).size(), 1);
    rig.nodes["mfc1"]->send("mfc1>System _Ev_ChangedValue 50");
    QTRY_COMPARE(changesOf(6, DeviceChange::Flow).size(), 1);
    QVERIFY(changesOf(6, DeviceChange::FlowNormal).isEmpty());
    // The settling time is over.
    QVERIFY(QMetaObject::invokeMethod(body->plantModel()->device(6), "timeToChkFlow"));
    QTRY_COMPARE(changesOf(6, DeviceChange::FlowNormal).size(), 1);
    QCOMPARE(changesOf(6, DeviceChange::FlowNormal).first().after, 0.0);
    QVERIFY(!plant->status(6).flowNormal);
    QTRY_COMPARE(alarms.size(), 1);
    QCOMPARE(alarms.first().kind, AlarmChange::AbnormalFlow);
    QCOMPARE(alarms.first().device, 6);
    QCOMPARE(alarms.first().source, QStringLiteral("MFC1"));
    QCOMPARE(alarms.first().before, AlarmChange::Normal);
    QCOMPARE(alarms.first().after, AlarmChange::ActiveUnacknowledged);
    QCOMPARE(alarms.first().numbers, QStringList({"100", "50"}));
}

QTEST_MAIN(TestPlantChanges)
#include "tst_plantchanges.moc"
