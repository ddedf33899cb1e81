// Commands from the bus: answered where the asker waits, journaled, refused
// when malformed, neither taken nor subscribed to when off, and kept from
// unnamed users by the demo's broker access rules.
#include <QtTest>

#include "busfixture.h"
#include "mosquittoprocess.h"
#include "mqttprobe.h"

// Each test starts a broker of its own, then the bridge, then one or more probes. Being locals,
// they go away in the opposite order, so the broker outlives its clients.
class TestBusCommands : public QObject
{
    Q_OBJECT

private slots:
    void answeredWhereTheAskerWaits_data();
    void answeredWhereTheAskerWaits();
    void malformedCommandsRefused_data();
    void malformedCommandsRefused();
    void offTakesNothing();
    void offSubscribesToNothingButRebirth_data();
    void offSubscribesToNothingButRebirth();
    void aclKeepsAnUnnamedUserOut();

private:
    std::unique_ptr<BusBridge> startBridge(const MosquittoProcess &broker,
                                           QHash<QString, QString> keys, bool withPlant = true);

    // What the bridge passed to the command handler, in order of arrival; emptied by
    // startBridge().
    QList<BusCommand> asked;
};

// Starts a bridge against the given broker and returns it once connected, or null when it fails to
// start or does not connect within ten seconds, so callers check the pointer first. The keys are a
// copy, and host and port are always replaced by the broker's.
std::unique_ptr<BusBridge> TestBusCommands::startBridge(const MosquittoProcess &broker,
                                                        QHash<QString, QString> keys,
                                                        bool withPlant)
{
    keys.insert("MQTT_HOST", "127.0.0.1");
    keys.insert("MQTT_PORT", QString::number(broker.port()));
    auto bridge = std::make_unique<BusBridge>(busSettings(keys));
    asked.clear();
    // Without a handler the bridge has no plant to ask, which is the case of the "no plant" row.
    if (withPlant) {
        bridge->setCommandHandler([this](const BusCommand &command) {
            asked.append(command);
            // Two different answers let a test tell which command was carried out.
            return command.cmd == "GetNowGas" ? QStringLiteral("@GetNowGas 10 Ar")
                                              : QStringLiteral("Ok: 20");
        });
    }
    QString error;
    if (!bridge->start(&error) ||
        !QTest::qWaitFor([&bridge] { return bridge->status() == BusBridge::Status::Connected; },
                         10000))
        return nullptr;
    // The subscription is made with the connection; let it settle.
    QTest::qWait(100);
    return bridge;
}

void TestBusCommands::answeredWhereTheAskerWaits_data()
{
    QTest::addColumn<bool>("mqtt5");
    QTest::addColumn<QString>("answerTopic");
    // With MQTT 5 the asker names the topic for its answer. MQTT 3.1.1 has no such property, so
    // the answer goes to the reply topic of the channel, here CH1.
    QTest::newRow("MQTT 5 response topic") << true << "plumvane/test/reply/ops-7";
    QTest::newRow("MQTT 3.1.1") << false << "plumvane/test/reply/CH1";
}

void TestBusCommands::answeredWhereTheAskerWaits()
{
    QFETCH(bool, mqtt5);
    QFETCH(QString, answerTopic);
    MosquittoProcess broker;
    QVERIFY(broker.start());
    auto bridge =
        startBridge(broker, {{"MQTT_TOPIC_ROOT", "plumvane/test"}, {"MQTT_COMMANDS", "on"}});
    QVERIFY(bridge);
    // Made before the command is sent, so that no journal line is missed.
    QSignalSpy journal(bridge.get(), &BusBridge::journalLine);
    MqttProbe::Options options;
    options.port = broker.port();
    options.mqtt5 = mqtt5;
    MqttProbe asker(options);
    QVERIFY(asker.connectAndSubscribe({"plumvane/test/reply/#"}));
    // For MQTT 3.1.1 both extra arguments are empty, and the probe then sends no properties.
    asker.publish("plumvane/test/cmd/CH1", R"({"cmd": "SetGas", "params": "Ar 20", "by": "ops"})",
                  false, mqtt5 ? answerTopic : QString(), mqtt5 ? "id-42" : QByteArray());
    QTRY_COMPARE(asker.last(answerTopic), QByteArray("Ok: 20"));
    // The subscription covers every reply topic, so a count of one also shows that an MQTT 5
    // answer was not repeated on reply/CH1.
    QCOMPARE(asker.messages().size(), 1);
    // The correlation data comes back unchanged, which lets an asker match answers to its
    // requests.
    if (mqtt5)
        QCOMPARE(asker.messages().first().correlationData, QByteArray("id-42"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().channel, QStringLiteral("CH1"));
    QCOMPARE(asked.first().cmd, QStringLiteral("SetGas"));
    QCOMPARE(asked.first().params, QStringLiteral("Ar 20"));
    QCOMPARE(asked.first().by, QStringLiteral("ops"));
    QCOMPARE(logLines(journal),
             QStringList{"Request from mqtt:ops to CH1: SetGas Ar 20 -> Ok: 20"});

    // No response topic this time, so even the MQTT 5 asker gets its answer on the channel's reply
    // topic. Without params the journal has no extra blank: "GetNowGas -> ...".
    asker.publish("plumvane/test/cmd/CH2", R"({"cmd": "GetNowGas", "by": "ops"})");
    QTRY_COMPARE(asker.last("plumvane/test/reply/CH2"), QByteArray("@GetNowGas 10 Ar"));
    QCOMPARE(journal.last().first().toString(),
             QStringLiteral("Request from mqtt:ops to CH2: GetNowGas -> @GetNowGas 10 Ar"));
}

// Each row gives the answer sent back and the line journaled for it. A missing name is journaled
// as "unknown". A command that cannot be parsed leaves its word empty, hence the two blanks in
// "CH1:  -> Er:".
void TestBusCommands::malformedCommandsRefused_data()
{
    QTest::addColumn<bool>("withPlant");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("journaled");
    QTest::newRow("not JSON") << true << QByteArray("SetGas Ar 20")
                              << QByteArray("Er:the command is no JSON object")
                              << "Request from mqtt:unknown to CH1:  -> Er:the command is no JSON "
                                 "object";
    // Valid JSON is not enough: an array is refused with the same words as plain text.
    QTest::newRow("JSON array") << true << QByteArray("[1, 2]")
                                << QByteArray("Er:the command is no JSON object")
                                << "Request from mqtt:unknown to CH1:  -> Er:the command is no "
                                   "JSON object";
    QTest::newRow("unknown word") << true << QByteArray(R"({"cmd": "Open", "by": "ops"})")
                                  << QByteArray("Er:unknown command [Open]")
                                  << "Request from mqtt:ops to CH1: Open -> Er:unknown command "
                                     "[Open]";
    // The params are still journaled although the word is missing: "CH1: " is followed by the
    // empty word, a blank and "Ar 20".
    QTest::newRow("no word") << true << QByteArray(R"({"params": "Ar 20"})")
                             << QByteArray("Er:unknown command []")
                             << "Request from mqtt:unknown to CH1:  Ar 20 -> Er:unknown command "
                                "[]";
    // The command itself is well formed and is refused only because no handler was set.
    QTest::newRow("no plant") << false
                              << QByteArray(R"({"cmd": "SetGas", "params": "Ar 20", "by": "ops"})")
                              << QByteArray("Er:no plant")
                              << "Request from mqtt:ops to CH1: SetGas Ar 20 -> Er:no plant";
}

void TestBusCommands::malformedCommandsRefused()
{
    QFETCH(bool, withPlant);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, answer);
    QFETCH(QString, journaled);
    MosquittoProcess broker;
    QVERIFY(broker.start());
    auto bridge = startBridge(
        broker, {{"MQTT_TOPIC_ROOT", "plumvane/test"}, {"MQTT_COMMANDS", "on"}}, withPlant);
    QVERIFY(bridge);
    QSignalSpy journal(bridge.get(), &BusBridge::journalLine);
    MqttProbe::Options options;
    options.port = broker.port();
    MqttProbe asker(options);
    QVERIFY(asker.connectAndSubscribe({"plumvane/test/reply/#"}));
    asker.publish("plumvane/test/cmd/CH1", payload);
    QTRY_COMPARE(asker.last("plumvane/test/reply/CH1"), answer);
    // The refusal comes from the bridge itself, before any handler is called.
    QVERIFY(asked.isEmpty());
    QCOMPARE(logLines(journal), QStringList{journaled});
}

void TestBusCommands::offTakesNothing()
{
    MosquittoProcess broker;
    QVERIFY(broker.start());
    // MQTT_COMMANDS is left out, so this also checks that commands are off by default.
    auto bridge = startBridge(broker, {{"MQTT_TOPIC_ROOT", "plumvane/test"}});
    QVERIFY(bridge);
    MqttProbe::Options options;
    options.port = broker.port();
    MqttProbe asker(options);
    // The whole topic root is covered, so the probe sees its own command as well as any reply.
    QVERIFY(asker.connectAndSubscribe({"plumvane/test/#"}));
    asker.publish("plumvane/test/cmd/CH1", R"({"cmd": "SetGas", "params": "Ar 20", "by": "ops"})");
    // The command itself comes back to the asker's own subscription: it went through.
    QTRY_VERIFY(!asker.last("plumvane/test/cmd/CH1").isNull());
    // The broker has passed the command on by now; the pause gives the bridge time to react if it
    // were listening. Absence cannot be waited for with a condition, only with time.
    QTest::qWait(300);
    QVERIFY(asked.isEmpty());
    QVERIFY(asker.messages("plumvane/test/reply/CH1").isEmpty());
}

// In the sparkplug format one subscription remains even with commands off, the node command topic
// that carries the rebirth request. The json format has none.
void TestBusCommands::offSubscribesToNothingButRebirth_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("filters");
    QTest::newRow("json") << "json" << QStringList();
    QTest::newRow("sparkplug") << "sparkplug" << QStringList{"spBv1.0/plumvane/NCMD/Plumvane"};
}

void TestBusCommands::offSubscribesToNothingButRebirth()
{
    QFETCH(QString, format);
    QFETCH(QStringList, filters);
    MosquittoProcess broker;
    MosquittoProcess::Options brokerOptions;
    // Makes the broker log each subscription, which is the only view the test has of what the
    // bridge asked for.
    brokerOptions.extra = "log_type subscribe\n";
    QVERIFY(broker.start(brokerOptions));
    auto bridge = startBridge(broker, {{"MQTT_FORMAT", format}});
    QVERIFY(bridge);
    // A subscription of our own after the panel's shows that the broker logged them all.
    MqttProbe::Options options;
    options.port = broker.port();
    MqttProbe marker(options);
    QVERIFY(marker.connectAndSubscribe({"marker/topic"}));
    QTRY_VERIFY(broker.log().contains(" marker/topic"));
    QStringList made;
    // Picks the log lines of the client Plumvane, made of a time in digits, the client, the QoS
    // and the filter. From "1700000000: Plumvane 1 spBv1.0/plumvane/NCMD/Plumvane" it captures the
    // last part. The marker's line has another client name and does not match.
    const QRegularExpression subscription(QStringLiteral("^\\d+: Plumvane \\d (\\S+)$"),
                                          QRegularExpression::MultilineOption);
    for (auto it = subscription.globalMatch(broker.log()); it.hasNext();)
        made << it.next().captured(1);
    // Compares the whole list, so an additional or repeated subscription fails the test too.
    QCOMPARE(made, filters);
}

void TestBusCommands::aclKeepsAnUnnamedUserOut()
{
    // Reads the demo's own rules rather than a copy, so a change to that file is tested here.
    QFile aclFile(QStringLiteral(PLUMVANE_SOURCE_DIR "/examples/demo/mosquitto.acl"));
    QVERIFY(aclFile.open(QIODevice::ReadOnly));
    MosquittoProcess broker;
    MosquittoProcess::Options brokerOptions;
    // Two users with their passwords. Anonymous connections stay allowed by default, so the
    // unnamed probe can connect and only the access rules hold its command back.
    brokerOptions.users = QStringList{"plumvane", "panel secret", "operator", "operator secret"};
    brokerOptions.acl = QString::fromUtf8(aclFile.readAll());
    QVERIFY(broker.start(brokerOptions));
    QTemporaryDir dir;
    QFile password(dir.filePath("password"));
    QVERIFY(password.open(QIODevice::WriteOnly));
    // The file ends in a line break that the broker's password does not have, so the bridge
    // connects only if it leaves that out.
    password.write("panel secret\n");
    password.close();
    // The demo's topic root for the node Plumvane.
    auto bridge = startBridge(broker, {{"MQTT_COMMANDS", "on"},
                                       {"MQTT_USER", "plumvane"},
                                       {"MQTT_PASSWORD_FILE", password.fileName()}});
    QVERIFY(bridge);

    MqttProbe::Options anonymousOptions;
    anonymousOptions.port = broker.port();
    MqttProbe anonymous(anonymousOptions);
    QVERIFY(anonymous.connectAndSubscribe({"plumvane/#"}));
    // Sent before the operator's command, with the same content except for the name, so that "by"
    // tells the two apart.
    anonymous.publish("plumvane/Plumvane/cmd/CH1",
                      R"({"cmd": "SetGas", "params": "Ar 20", "by": "intruder"})");
    // The copy keeps the port; only user and password are added.
    MqttProbe::Options operatorOptions = anonymousOptions;
    operatorOptions.user = "operator";
    operatorOptions.password = "operator secret";
    MqttProbe operatorProbe(operatorOptions);
    QVERIFY(operatorProbe.connectAndSubscribe({"plumvane/Plumvane/reply/#"}));
    operatorProbe.publish("plumvane/Plumvane/cmd/CH1",
                          R"({"cmd": "SetGas", "params": "Ar 20", "by": "operator"})");
    // Shows that the rules let a named user through, so that a count of one below cannot come from
    // a bridge that takes nothing.
    QTRY_COMPARE(operatorProbe.last("plumvane/Plumvane/reply/CH1"), QByteArray("Ok: 20"));
    // Leaves time for the unnamed user's command to arrive, had the broker let it pass.
    QTest::qWait(300);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().by, QStringLiteral("operator"));
    // Readers may read: the answer reached the unnamed subscriber too.
    QTRY_VERIFY(!anonymous.last("plumvane/Plumvane/reply/CH1").isNull());
}

QTEST_GUILESS_MAIN(TestBusCommands)
#include "tst_buscommands.moc"
