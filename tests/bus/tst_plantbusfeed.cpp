// The bridge fed from the plant's change stream, without any widget: what a
// subscriber finds after the plant reports device, alarm and link changes.
#include <QtTest>

#include "app/messagelog.h"
#include "bus/plant/plantbusfeed.h"
#include "busfixture.h"
#include "config/config.h"
#include "mosquittoprocess.h"
#include "mqttprobe.h"
#include "plant/plant.h"
#include "plant/plantdescription.h"

// Plant, feed, bridge and probe share one process here. The first test calls plant.report() in the
// place of real devices, the second writes to a message log, and both read the outcome back
// through a real broker. The global config is used by both, so each clears it before building its
// plant.
class TestPlantBusFeed : public QObject
{
    Q_OBJECT

private slots:
    void subscriberSeesThePlant();
    void messageLogLinesGoToTheJournal();
};

void TestPlantBusFeed::subscriberSeesThePlant()
{
    config.clear();
    QVERIFY(config.readFile(QStringLiteral(PLUMVANE_TEST_DATA "/plant.cfg")));
    Plant plant(PlantDescription::fromConfig(config));
    // Valves 1 to 6, controllers 1 to 3, then the nodes.
    QCOMPARE(plant.deviceCount(), 11);
    MosquittoProcess broker;
    QVERIFY(broker.start());
    BusBridge bridge(busSettings(brokerKeys(broker.port())));
    QString gasAtOut;
    // The callback tells the feed which gas is at a device. It holds gasAtOut by reference, so the
    // text assigned further down is what the feed gets; the string is declared before the feed and
    // so outlives it. Only index 4 has gas, which is expected on channel CH1, while SRC has to
    // read "None".
    PlantBusFeed feed(&plant, &bridge, QStringLiteral("sccm"),
                      [&gasAtOut](int device) { return device == 4 ? gasAtOut : QString(); });
    QString error;
    QVERIFY(bridge.start(&error));
    // Called before the connection is up; the first state of the plant must still reach the broker
    // once it is.
    feed.publishAll();
    QTRY_COMPARE(bridge.status(), BusBridge::Status::Connected);

    gasAtOut = QStringLiteral("12 Ar 7.5 N2");
    plant.report(DeviceChange{0, DeviceChange::On, 0, 1, 0, 0});
    // The change carries both 40 and 20; subscribers are to see the 20 as set_value. In the same
    // way the flow below carries 39 and 19.5 and is published as 19.5.
    plant.report(DeviceChange{6, DeviceChange::SetValue, 0, 40, 20, 0});
    // Runs the event loop for 120 ms, so the flow comes as a later change of its own. The device's
    // message must in the end hold both, set value 20 and flow 19.5.
    QTest::qWait(120);
    plant.report(DeviceChange{6, DeviceChange::Flow, 0, 39, 19.5, 0});
    // This alarm stays active, whereas the one of MFC1 below is raised and then goes back to
    // normal.
    plant.report(AlarmChange{AlarmChange::NoAnswer,
                             7,
                             "MFC2",
                             {},
                             AlarmChange::Normal,
                             AlarmChange::ActiveUnacknowledged,
                             0});
    plant.report(AlarmChange{AlarmChange::AbnormalFlow,
                             6,
                             "MFC1",
                             {"20", "19.5"},
                             AlarmChange::Normal,
                             AlarmChange::ActiveUnacknowledged,
                             0});
    plant.report(AlarmChange{AlarmChange::AbnormalFlow,
                             6,
                             "MFC1",
                             {"20", "19.5"},
                             AlarmChange::ActiveUnacknowledged,
                             AlarmChange::Normal,
                             0});
    plant.report(LinkChange{true, false, "127.0.0.1:6057", 0});

    MqttProbe::Options options;
    options.port = broker.port();
    MqttProbe probe(options);
    // The probe joins only after all reports were made, so it stands for a client that arrives
    // late and learns the state from the broker.
    QVERIFY(probe.connectAndSubscribe({"plumvane/test/#"}));
    QTRY_COMPARE(jsonOf(probe.last("plumvane/test/link")).value("state").toString(),
                 QStringLiteral("linked"));
    // The polls on the link and on this flow give the messages time to arrive; the plain
    // comparisons after them read what the probe holds by then.
    QTRY_COMPARE(jsonOf(probe.last("plumvane/test/device/MFC1")).value("flow").toDouble(), 19.5);
    const QJsonObject mfc = jsonOf(probe.last("plumvane/test/device/MFC1"));
    QCOMPARE(mfc.value("set_value").toDouble(), 20.0);
    QCOMPARE(mfc.value("unit").toString(), QStringLiteral("sccm"));
    QCOMPARE(mfc.value("display_name").toString(), QStringLiteral("MFC1"));
    QCOMPARE(mfc.value("liveness").toString(), QStringLiteral("live"));
    QCOMPARE(mfc.value("alarm").toString(), QStringLiteral("normal"));
    const QJsonObject valve = jsonOf(probe.last("plumvane/test/device/Valve1"));
    QCOMPARE(valve.value("open").toBool(), true);
    QCOMPARE(valve.value("display_name").toString(), QStringLiteral("Ar L1"));
    // Valve2 had no report at all, so it keeps its first state, while the report for Valve1 made
    // that one live.
    QCOMPARE(jsonOf(probe.last("plumvane/test/device/Valve2")).value("liveness").toString(),
             QStringLiteral("never answered"));
    QCOMPARE(jsonOf(probe.last("plumvane/test/device/MFC2")).value("alarm").toString(),
             QStringLiteral("active unacknowledged"));
    const QJsonObject alarm = jsonOf(probe.last("plumvane/test/alarm/MFC2-no-answer"));
    QCOMPARE(alarm.value("source").toString(), QStringLiteral("MFC2"));
    QCOMPARE(alarm.value("text").toString(), QStringLiteral("no answer"));
    // For an alarm that is over, a late subscriber finds no message at all, not one that says
    // "normal".
    QVERIFY(probe.messages("plumvane/test/alarm/MFC1-abnormal-flow").isEmpty());
    const QJsonObject out = jsonOf(probe.last("plumvane/test/channel/CH1"));
    QCOMPARE(out.value("gas").toString(), QStringLiteral("12 Ar 7.5 N2"));
    QCOMPARE(out.value("flow").toDouble(), 19.5);
    QCOMPARE(jsonOf(probe.last("plumvane/test/channel/SRC")).value("gas").toString(),
             QStringLiteral("None"));
    // Plain nodes have nothing of their own to tell.
    QVERIFY(probe.messages("plumvane/test/device/Node1").isEmpty());
    config.clear();
}

void TestPlantBusFeed::messageLogLinesGoToTheJournal()
{
    config.clear();
    // Built from an empty configuration, as only the journal matters in this test.
    Plant plant(PlantDescription::fromConfig(config));
    MosquittoProcess broker;
    QVERIFY(broker.start());
    BusBridge bridge(busSettings(brokerKeys(broker.port())));
    PlantBusFeed feed(&plant, &bridge, QStringLiteral("sccm"));
    MessageLog log{QString()};
    feed.followMessageLog(&log);
    MqttProbe::Options options;
    options.port = broker.port();
    MqttProbe probe(options);
    // Subscribed before the bridge starts, so the journal line is seen even if the broker does not
    // keep it.
    QVERIFY(probe.connectAndSubscribe({"plumvane/test/journal"}));
    QString error;
    QVERIFY(bridge.start(&error));
    // Written right after start(), without waiting for Connected: a line that comes while the
    // connection is still being made must not get lost.
    log.write(QStringLiteral("Request from term1 to CH1: SetGas Ar 20 -> Ok: 20"));
    QTRY_VERIFY(!probe.last("plumvane/test/journal").isNull());
    const QJsonObject line = jsonOf(probe.last("plumvane/test/journal"));
    QCOMPARE(line.value("text").toString(),
             QStringLiteral("Request from term1 to CH1: SetGas Ar 20 -> Ok: 20"));
    const QDateTime at = QDateTime::fromString(line.value("time").toString(), Qt::ISODateWithMs);
    QVERIFY(qAbs(at.secsTo(QDateTime::currentDateTime())) < 3600);
}

QTEST_GUILESS_MAIN(TestPlantBusFeed)
#include "tst_plantbusfeed.moc"
