// The plain JSON topics on a real broker: what a subscriber finds retained,
// what each message holds, and how often a device may speak.
#include <QtTest>

#include <QRegularExpression>

#include "busfixture.h"
#include "mosquittoprocess.h"
#include "mqttprobe.h"

namespace {

// Wants a full timestamp with exactly three digits of milliseconds and a zone:
// 2024-05-01T12:30:00.123+02:00 matches, the same text without +02:00 does not, as a reader
// elsewhere could not place it in time.
const QRegularExpression isoTime(
    QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(Z|[+-]\\d\\d:\\d\\d)$"));

} // namespace

// Unlike the connection tests, these share a fixture: init() and cleanup() give each slot a fresh
// broker, and the slot starts its own bridge, so no retained message is left from the slot before.
class TestBusJson : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void retainedStateAfterAValveChange();
    void channelsAlarmsLinkAndJournal();
    void deviceChangesCoalescedLastAlwaysSent();
    void offlineOnOrderlyShutdown();

private:
    // Needs a running broker and gives true only once the bridge is connected, so what a test sets
    // afterwards goes out on a live connection.
    bool startBridge();
    // Hands over a probe that is already connected and subscribed, or null on failure, so callers
    // check the pointer before using it.
    std::unique_ptr<MqttProbe> subscriber(const QString &filter = "plumvane/test/#");

    // Declared before the bridge, so that the bridge, destroyed first, still has a broker to say
    // goodbye to.
    std::unique_ptr<MosquittoProcess> broker;
    std::unique_ptr<BusBridge> bridge;
};

void TestBusJson::init()
{
    broker = std::make_unique<MosquittoProcess>();
    // If this fails, Qt Test skips the slot, so the slots can use broker without checking it.
    QVERIFY(broker->start());
}

void TestBusJson::cleanup()
{
    // The same order as the members' own destruction, bridge before broker, but after each slot,
    // also when the slot failed halfway. A slot that has reset the bridge already does no harm;
    // resetting an empty pointer does nothing.
    bridge.reset();
    broker.reset();
}

bool TestBusJson::startBridge()
{
    bridge = std::make_unique<BusBridge>(busSettings(brokerKeys(broker->port())));
    QString error;
    // start() reports what is wrong at once; whether the broker answers is known only later, so
    // the wait below runs the event loop for up to 10 s.
    if (!bridge->start(&error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return QTest::qWaitFor([this] { return bridge->status() == BusBridge::Status::Connected; },
                           10000);
}

std::unique_ptr<MqttProbe> TestBusJson::subscriber(const QString &filter)
{
    MqttProbe::Options options;
    options.port = broker->port();
    auto probe = std::make_unique<MqttProbe>(options);
    if (!probe->connectAndSubscribe({filter}))
        return nullptr;
    return probe;
}

void TestBusJson::retainedStateAfterAValveChange()
{
    QVERIFY(startBridge());
    bridge->setDevice(valve("1", false));
    bridge->setDevice(controller("2", 20, 19.8));
    // Changes to one device that follow closely are joined into one message. The pause lets the
    // first state of Valve1 go out by itself before the change.
    QTest::qWait(150);
    BusDevice changed = valve("1", true);
    changed.alarm = BusAlarmState::ActiveUnacknowledged;
    bridge->setDevice(changed);

    // A subscriber that comes later finds the newest state waiting.
    auto probe = subscriber();
    QVERIFY(probe);
    QTRY_VERIFY(!probe->last("plumvane/test/device/Valve1").isNull());
    QTRY_COMPARE(jsonOf(probe->last("plumvane/test/device/Valve1")).value("open").toBool(), true);
    const QList<MqttProbe::Received> got = probe->messages("plumvane/test/device/Valve1");
    // The broker sets the retained flag on a message it had stored before the subscription; one
    // that is forwarded live comes without it.
    QVERIFY(got.first().retained);
    const QJsonObject v = jsonOf(got.last().payload);
    QCOMPARE(v.value("kind").toString(), QStringLiteral("Valve"));
    QCOMPARE(v.value("name").toString(), QStringLiteral("1"));
    QCOMPARE(v.value("display_name").toString(), QStringLiteral("Ar L1"));
    QCOMPARE(v.value("gas").toString(), QStringLiteral("1 Ar"));
    QCOMPARE(v.value("liveness").toString(), QStringLiteral("live"));
    QCOMPARE(v.value("alarm").toString(), QStringLiteral("active unacknowledged"));
    QVERIFY2(isoTime.match(v.value("time").toString()).hasMatch(),
             qPrintable(v.value("time").toString()));
    // The keys follow the kind of device: a valve has open but no set_value, a flow controller the
    // reverse, and a key that doesn't apply is left out instead of sent empty.
    QVERIFY(!v.contains("set_value"));

    // The last topic level is the kind and the name run together, so controller "2" is found under
    // MFC2.
    QTRY_VERIFY(!probe->last("plumvane/test/device/MFC2").isNull());
    const QJsonObject m = jsonOf(probe->last("plumvane/test/device/MFC2"));
    QCOMPARE(m.value("kind").toString(), QStringLiteral("MFC"));
    QCOMPARE(m.value("set_value").toDouble(), 20.0);
    QCOMPARE(m.value("flow").toDouble(), 19.8);
    QCOMPARE(m.value("unit").toString(), QStringLiteral("sccm"));
    QVERIFY(!m.contains("open"));

    const QJsonObject status = jsonOf(probe->last("plumvane/test/status"));
    QCOMPARE(status.value("state").toString(), QStringLiteral("online"));
    QVERIFY(isoTime.match(status.value("started").toString()).hasMatch());
}

void TestBusJson::channelsAlarmsLinkAndJournal()
{
    QVERIFY(startBridge());
    // This probe has to be there before the journal line is added, because journal lines aren't
    // retained and a later subscriber never sees them.
    auto live = subscriber();
    QVERIFY(live);
    bridge->setChannel({"CH1", "10 Ar 10 N2", 20, QDateTime::currentDateTime()});
    // A null gas stands for a channel with no gas flowing; subscribers get it as the text "None".
    bridge->setChannel({"CH2", QString(), 0, QDateTime::currentDateTime()});
    const QDateTime raised = QDateTime::currentDateTime();
    bridge->setAlarm({{}, "MFC-Ar", BusAlarmState::ActiveUnacknowledged, "no answer", raised, {}});
    // An alarm with both times set: acknowledged 5 s after it was raised. The alarm before it
    // leaves the last time empty, as nobody has acknowledged it.
    bridge->setAlarm({{},
                      "link",
                      BusAlarmState::ActiveAcknowledged,
                      "no link to the server",
                      raised,
                      raised.addSecs(5)});
    bridge->setLink(BusLinkState::Lost);
    bridge->addJournalLine({raised, "Request from term1 to CH1: SetGas Ar 20 -> Ok: 20"});
    QTRY_VERIFY(!live->last("plumvane/test/journal").isNull());
    const QList<MqttProbe::Received> journal = live->messages("plumvane/test/journal");
    QCOMPARE(journal.size(), 1);
    QVERIFY(!journal.first().retained);
    QCOMPARE(jsonOf(journal.first().payload).value("text").toString(),
             QStringLiteral("Request from term1 to CH1: SetGas Ar 20 -> Ok: 20"));
    bridge->removeAlarm("MFC-Ar");
    // An empty retained message is how MQTT deletes a retained topic. A connected subscriber still
    // gets it as an empty payload, while a later one finds nothing.
    QTRY_COMPARE(live->last("plumvane/test/alarm/MFC-Ar"), QByteArray(""));

    auto later = subscriber();
    QVERIFY(later);
    // The plain comparisons below don't wait, so the link and one alarm are awaited first to let
    // the stored messages come in.
    QTRY_VERIFY(!later->last("plumvane/test/link").isNull());
    QTRY_VERIFY(!later->last("plumvane/test/alarm/link").isNull());
    QCOMPARE(jsonOf(later->last("plumvane/test/channel/CH1")).value("gas").toString(),
             QStringLiteral("10 Ar 10 N2"));
    QCOMPARE(jsonOf(later->last("plumvane/test/channel/CH1")).value("flow").toDouble(), 20.0);
    QCOMPARE(jsonOf(later->last("plumvane/test/channel/CH2")).value("gas").toString(),
             QStringLiteral("None"));
    QCOMPARE(jsonOf(later->last("plumvane/test/link")).value("state").toString(),
             QStringLiteral("lost"));
    const QJsonObject alarm = jsonOf(later->last("plumvane/test/alarm/link"));
    QCOMPARE(alarm.value("state").toString(), QStringLiteral("active acknowledged"));
    QCOMPARE(alarm.value("text").toString(), QStringLiteral("no link to the server"));
    QCOMPARE(alarm.value("source").toString(), QStringLiteral("link"));
    QVERIFY(isoTime.match(alarm.value("raised").toString()).hasMatch());
    QVERIFY(isoTime.match(alarm.value("acknowledged").toString()).hasMatch());
    // Gone from the list, gone from the broker; journal lines are not kept.
    QVERIFY(later->messages("plumvane/test/alarm/MFC-Ar").isEmpty());
    QVERIFY(later->messages("plumvane/test/journal").isEmpty());
}

void TestBusJson::deviceChangesCoalescedLastAlwaysSent()
{
    QVERIFY(startBridge());
    auto live = subscriber();
    QVERIFY(live);
    for (int flow = 1; flow <= 50; ++flow)
        bridge->setDevice(controller("1", 50, flow));
    // The loop never returns to the event loop, so all 50 changes fall together. The last value,
    // 50, must still arrive although it was offered within the interval.
    QTRY_COMPARE(jsonOf(live->last("plumvane/test/device/MFC1")).value("flow").toDouble(), 50.0);
    // Leaves time for any surplus message to show up before the count.
    QTest::qWait(300);
    // The first at once, the others joined into the one at the interval's end.
    const QList<MqttProbe::Received> got = live->messages("plumvane/test/device/MFC1");
    // Flow 1 went out at once and flow 50 at the interval's end; 2 to 49 were overwritten and
    // never sent.
    QCOMPARE(got.size(), 2);
    QCOMPARE(jsonOf(got.first().payload).value("flow").toDouble(), 1.0);
}

void TestBusJson::offlineOnOrderlyShutdown()
{
    QVERIFY(startBridge());
    // Destroying the bridge is the orderly shutdown. The broker stays up, so the probe that comes
    // afterwards can read the status left behind.
    bridge.reset();
    auto probe = subscriber();
    QVERIFY(probe);
    QTRY_VERIFY(!probe->last("plumvane/test/status").isNull());
    QCOMPARE(jsonOf(probe->last("plumvane/test/status")).value("state").toString(),
             QStringLiteral("offline"));
}

QTEST_GUILESS_MAIN(TestBusJson)
#include "tst_busjson.moc"
