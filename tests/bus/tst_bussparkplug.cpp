// The plant as a Sparkplug B edge node, checked by an independent decoder
// (Python's protobuf with a module made from the same schema): births with
// every metric, datatype and alias, data by alias, deaths, sequence numbers,
// Rebirth, commands, and the node's death when the panel dies.
#include <QtTest>

#include <csignal>

#include <QJsonArray>
#include <QProcess>

#include "busfixture.h"
#include "mosquittoprocess.h"
#include "mqttprobe.h"

namespace {

// The Sparkplug namespace and the group, here the default one. Message type, node and, for device
// messages, the device follow.
const QString prefix = QStringLiteral("spBv1.0/plumvane/");

// Writes each payload to a numbered file and passes them all to one run of the decoder, which
// prints one JSON line per payload. Results are matched to payloads by position. Any failure gives
// an empty list, so callers compare the size before they use an index.
QList<QJsonObject> decode(const QList<QByteArray> &payloads)
{
    QTemporaryDir dir;
    QStringList arguments{QStringLiteral(SPARKPLUG_DECODER)};
    for (int i = 0; i < payloads.size(); ++i) {
        // The file is closed at the end of each round, so all the payloads are on disk before the
        // decoder starts.
        QFile file(dir.filePath(QString::number(i)));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(payloads.at(i));
        arguments << file.fileName();
    }
    QList<QJsonObject> decoded;
    QProcess python;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONPATH"), QStringLiteral(SPARKPLUG_PYTHON_DIR));
    python.setProcessEnvironment(env);
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        qWarning("decoder: %s", python.readAllStandardError().constData());
        return {};
    }
    // The output ends with a newline, and split() makes an empty piece after it; that piece would
    // otherwise count as one more payload.
    for (const QByteArray &line : python.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            decoded << QJsonDocument::fromJson(line).object();
    }
    return decoded;
}

// Uses the same script the other way round, with the output path put in after the mode:
// {"--command", "GetNowGas"} becomes --command, path, GetNowGas, and {"--rebirth"} becomes
// --rebirth, path. The list must not be empty, as its first entry is the mode. If no file was
// written the result is empty.
QByteArray encode(const QStringList &arguments)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("payload"));
    QProcess python;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONPATH"), QStringLiteral(SPARKPLUG_PYTHON_DIR));
    python.setProcessEnvironment(env);
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(SPARKPLUG_DECODER), arguments.first(), out} +
                     arguments.mid(1));
    python.waitForFinished(30000);
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// uint64 fields come as strings from the decoder.
qint64 number(const QJsonValue &value)
{
    // JSON numbers are doubles, exact only up to 2^53, so 64-bit fields travel as strings and
    // smaller ones as numbers. Both forms are taken here.
    return value.isString() ? value.toString().toLongLong() : qint64(value.toDouble());
}

// Gives an empty object if no metric has the name. Metrics in data messages carry an alias and no
// name, so this is for births and deaths.
QJsonObject metricNamed(const QJsonObject &payload, const QString &name)
{
    for (const QJsonValue &m : payload.value("metrics").toArray()) {
        if (m.toObject().value("name").toString() == name)
            return m.toObject();
    }
    return {};
}

// Keeps the order of the payload, which the tests compare as well.
QStringList metricNames(const QJsonObject &payload)
{
    QStringList names;
    for (const QJsonValue &m : payload.value("metrics").toArray())
        names << m.toObject().value("name").toString();
    return names;
}

} // namespace

class TestBusSparkplug : public QObject
{
    Q_OBJECT

private slots:
    void birthDataDeathAndRebirth();
    void nodeDeathWhenThePanelDies();
    void bornAgainAfterReconnection();
};

void TestBusSparkplug::birthDataDeathAndRebirth()
{
    MosquittoProcess broker;
    QVERIFY(broker.start());
    MqttProbe::Options options;
    options.port = broker.port();
    MqttProbe host(options);
    // The host listens before the bridge starts, because the births are sent once and not kept for
    // later subscribers.
    QVERIFY(host.connectAndSubscribe({"spBv1.0/#"}));

    QHash<QString, QString> keys = brokerKeys(broker.port());
    keys.insert("MQTT_FORMAT", "sparkplug");
    // Commands are off by default; without this key the DCMD below would get no answer.
    keys.insert("MQTT_COMMANDS", "on");
    BusBridge bridge(busSettings(keys));
    // Answers with the gas for CH1 alone, so the Reply checked at the end also shows that a
    // command to Valve1 reached the handler with its channel filled in.
    bridge.setCommandHandler([](const BusCommand &c) {
        return c.channel == "CH1" ? QStringLiteral("@GetNowGas 10 Ar") : QStringLiteral("Er:?");
    });
    // Set before start(), so these states are already in the first births and need no data
    // message.
    bridge.setDevice(valve("1", false));
    bridge.setDevice(controller("2", 20, 19.5));
    BusDevice silent = valve("3", false);
    // A device that has never answered gets no birth, which is checked further down.
    silent.liveness = BusLiveness::NeverAnswered;
    bridge.setDevice(silent);
    bridge.setChannel({"CH1", "10 Ar", 10, QDateTime::currentDateTime()});
    QString error;
    QVERIFY(bridge.start(&error));
    QTRY_VERIFY(!host.last(prefix + "DBIRTH/Plumvane/MFC2").isNull());

    // The pauses keep the changes of Valve1 from being joined into one message. Without them the
    // opening and the lost answer could merge, and the DDATA expected next would never come.
    QTest::qWait(120);
    bridge.setDevice(valve("1", true));
    QTRY_VERIFY(!host.last(prefix + "DDATA/Plumvane/Valve1").isNull());
    BusDevice gone = valve("1", true);
    // Losing the device's answer sends a DDEATH. Once dead it must be born again before it may
    // send data, so its return shows as a second DBIRTH.
    gone.liveness = BusLiveness::NoAnswer;
    QTest::qWait(120);
    bridge.setDevice(gone);
    QTRY_VERIFY(!host.last(prefix + "DDEATH/Plumvane/Valve1").isNull());
    QTest::qWait(120);
    bridge.setDevice(valve("1", true));
    QTRY_COMPARE(host.messages(prefix + "DBIRTH/Plumvane/Valve1").size(), 2);
    bridge.setLink(BusLinkState::Linked);
    QTRY_VERIFY(!host.last(prefix + "NDATA/Plumvane").isNull());

    host.publish(prefix + "DCMD/Plumvane/Valve1", encode({"--command", "GetNowGas"}));
    QTRY_COMPARE(host.messages(prefix + "DDATA/Plumvane/Valve1").size(), 2);
    // Rebirth makes the node repeat its own birth and then those of its devices, so MFC2, which
    // never died, is born twice too.
    host.publish(prefix + "NCMD/Plumvane", encode({"--rebirth"}));
    QTRY_COMPARE(host.messages(prefix + "NBIRTH/Plumvane").size(), 2);
    QTRY_COMPARE(host.messages(prefix + "DBIRTH/Plumvane/MFC2").size(), 2);

    QList<MqttProbe::Received> got;
    QList<QByteArray> payloads;
    for (const MqttProbe::Received &r : host.messages()) {
        // The probe subscribes to everything and so receives its own commands, which don't belong
        // to the node's sequence. got and payloads are filled together, so index i means the same
        // message in both and in decoded.
        if (r.topic.contains("CMD"))
            continue;
        got << r;
        payloads << r.payload;
    }
    const QList<QJsonObject> decoded = decode(payloads);
    QCOMPARE(decoded.size(), got.size());

    // The node's birth: seq 0, bdSeq, every metric with datatype and alias.
    QCOMPARE(got.first().topic, prefix + "NBIRTH/Plumvane");
    const QJsonObject nbirth = decoded.first();
    QCOMPARE(number(nbirth.value("seq")), 0);
    QVERIFY(number(nbirth.value("timestamp")) > 0);
    // Sparkplug's datatype codes: 8 is UInt64, and further down 10 is Double and 11 Boolean.
    QCOMPARE(number(metricNamed(nbirth, "bdSeq").value("datatype")), 8);
    // The first connection of a bridge counts as 0.
    QCOMPARE(number(metricNamed(nbirth, "bdSeq").value("long_value")), 0);
    QCOMPARE(metricNamed(nbirth, "Node Control/Rebirth").value("boolean_value").toBool(), false);
    QCOMPARE(metricNamed(nbirth, "Link").value("string_value").toString(),
             QStringLiteral("connecting"));
    QCOMPARE(metricNamed(nbirth, "Channel/CH1/Gas").value("string_value").toString(),
             QStringLiteral("10 Ar"));
    QCOMPARE(metricNamed(nbirth, "Channel/CH1/Flow").value("double_value").toDouble(), 10.0);
    // Maps each alias to its metric's name, which is needed to read the data messages. bdSeq stays
    // out, as it is read by name in births and deaths.
    QHash<qint64, QString> aliasNames;
    for (const QJsonValue &m : nbirth.value("metrics").toArray()) {
        QVERIFY(m.toObject().contains("datatype"));
        if (m.toObject().value("name") != "bdSeq")
            aliasNames.insert(number(m.toObject().value("alias")),
                              m.toObject().value("name").toString());
    }

    // seq counts every node message after the birth, across devices.
    qint64 expected = 0;
    int births = 0;
    // Node birth 0, first device birth 1, the next 2 and so on, 255 being followed by 0. The
    // second node birth, from the Rebirth command, starts again at 0. One message lost or out of
    // order makes every later comparison fail.
    for (int i = 0; i < got.size(); ++i) {
        if (got.at(i).topic.contains("NBIRTH")) {
            ++births;
            expected = 0;
        }
        QCOMPARE(number(decoded.at(i).value("seq")), expected);
        expected = (expected + 1) % 256;
    }
    QCOMPARE(births, 2);

    // Holds the first message of each topic, so the second births and the Reply message are not
    // looked at here.
    QHash<QString, QJsonObject> first;
    for (int i = 0; i < got.size(); ++i) {
        if (!first.contains(got.at(i).topic))
            first.insert(got.at(i).topic, decoded.at(i));
    }
    const QJsonObject valveBirth = first.value(prefix + "DBIRTH/Plumvane/Valve1");
    QCOMPARE(metricNames(valveBirth), (QStringList{"Kind", "Display Name", "Open", "Gas",
                                                   "Liveness", "Alarm", "Command", "Reply"}));
    QCOMPARE(number(metricNamed(valveBirth, "Open").value("datatype")), 11);
    // Still closed: the birth was sent before the valve was opened.
    QCOMPARE(metricNamed(valveBirth, "Open").value("boolean_value").toBool(), false);
    for (const QJsonValue &m : valveBirth.value("metrics").toArray()) {
        const qint64 alias = number(m.toObject().value("alias"));
        QVERIFY(alias > 0);
        // Data messages give nothing but the alias, so two metrics sharing one, even on different
        // devices, could not be told apart. The aliases are added to the same map to read the
        // valve's data below.
        QVERIFY2(!aliasNames.contains(alias), "aliases are unique across node and devices");
        aliasNames.insert(alias, m.toObject().value("name").toString());
    }
    const QJsonObject mfcBirth = first.value(prefix + "DBIRTH/Plumvane/MFC2");
    QCOMPARE(metricNamed(mfcBirth, "Set Value").value("double_value").toDouble(), 20.0);
    QCOMPARE(metricNamed(mfcBirth, "Flow").value("double_value").toDouble(), 19.5);
    QCOMPARE(number(metricNamed(mfcBirth, "Flow").value("datatype")), 10);
    QCOMPARE(metricNamed(mfcBirth, "Unit").value("string_value").toString(),
             QStringLiteral("sccm"));
    QVERIFY(!first.contains(prefix + "DBIRTH/Plumvane/Valve3"));

    // Data by alias alone, only what changed: the valve opened and its gas came.
    const QJsonArray data =
        first.value(prefix + "DDATA/Plumvane/Valve1").value("metrics").toArray();
    QStringList changed;
    for (const QJsonValue &m : data) {
        QVERIFY(!m.toObject().contains("name"));
        changed << aliasNames.value(number(m.toObject().value("alias")));
    }
    // Kind, Liveness, Alarm and the others did not change and so must not be sent again.
    QCOMPARE(changed, (QStringList{"Open", "Gas"}));
    QVERIFY(first.contains(prefix + "DDEATH/Plumvane/Valve1"));
    QStringList nodeData;
    for (const QJsonValue &m : first.value(prefix + "NDATA/Plumvane").value("metrics").toArray())
        nodeData << aliasNames.value(number(m.toObject().value("alias")));
    QCOMPARE(nodeData, QStringList{"Link"});

    // The command's answer, as the device's Reply metric.
    int replies = 0;
    // The answer came after the valve's second birth but is read with the aliases of its first, so
    // this also relies on a metric keeping its alias from one birth to the next.
    for (int i = 0; i < got.size(); ++i) {
        if (got.at(i).topic != prefix + "DDATA/Plumvane/Valve1")
            continue;
        for (const QJsonValue &m : decoded.at(i).value("metrics").toArray()) {
            if (aliasNames.value(number(m.toObject().value("alias"))) == "Reply") {
                QCOMPARE(m.toObject().value("string_value").toString(),
                         QStringLiteral("@GetNowGas 10 Ar"));
                ++replies;
            }
        }
    }
    // Of the two DDATA messages, the one for the opening has no Reply, and the command is answered
    // once.
    QCOMPARE(replies, 1);
}

void TestBusSparkplug::nodeDeathWhenThePanelDies()
{
    MosquittoProcess broker;
    QVERIFY(broker.start());
    MqttProbe::Options options;
    options.port = broker.port();
    MqttProbe host(options);
    QVERIFY(host.connectAndSubscribe({"spBv1.0/#"}));
    QTemporaryDir dir;
    QFile cfg(dir.filePath("Plumvane.cfg"));
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    // The name in the configuration becomes the node's name in the topics, so this test looks for
    // Cabinet7 where the others have Plumvane.
    cfg.write(QStringLiteral("NAME_ON_KAVIX Cabinet7\nMQTT_HOST 127.0.0.1\nMQTT_PORT %1\n"
                             "MQTT_FORMAT sparkplug\n")
                  .arg(broker.port())
                  .toUtf8());
    cfg.close();
    QProcess panel;
    panel.start(QStringLiteral(BUS_NODE_PATH), {cfg.fileName()});
    QVERIFY(panel.waitForStarted(5000));
    // Device births follow the node's birth, so once this one is seen both NBIRTH and the will are
    // in place and the panel can be killed.
    QTRY_VERIFY(!host.last(prefix + "DBIRTH/Cabinet7/Valve1").isNull());
    ::kill(pid_t(panel.processId()), SIGKILL);
    QVERIFY(panel.waitForFinished(5000));
    QTRY_VERIFY(!host.last(prefix + "NDEATH/Cabinet7").isNull());
    const QList<QJsonObject> decoded =
        decode({host.last(prefix + "NBIRTH/Cabinet7"), host.last(prefix + "NDEATH/Cabinet7")});
    QCOMPARE(decoded.size(), 2);
    const QJsonObject death = decoded.at(1);
    // The death is the will, fixed when the node connects and sent by the broker. It can carry the
    // bdSeq of that connection, which ties it to the birth with the same number, but no seq, as
    // nobody knows then how far the count will have got.
    QCOMPARE(metricNames(death), QStringList{"bdSeq"});
    QCOMPARE(number(metricNamed(death, "bdSeq").value("long_value")),
             number(metricNamed(decoded.at(0), "bdSeq").value("long_value")));
    QVERIFY(!death.contains("seq"));
}

void TestBusSparkplug::bornAgainAfterReconnection()
{
    MosquittoProcess broker;
    MosquittoProcess::Options brokerOptions;
    // The host's session, and the node's births while it reconnects, outlast the restart.
    brokerOptions.persistence = true;
    // Mosquitto by default queues no QoS 0 messages for an absent client, even one with a kept
    // session. The node may reconnect before the host does, and its births would then be lost.
    brokerOptions.extra = "queue_qos0_messages true\n";
    QVERIFY(broker.start(brokerOptions));
    MqttProbe::Options options;
    options.port = broker.port();
    // A fixed id and a kept session let the host resume its subscription after the restart.
    options.clientId = "host";
    options.cleanSession = false;
    options.mqtt5 = false;
    MqttProbe host(options);
    QVERIFY(host.connectAndSubscribe({"spBv1.0/#"}));
    QHash<QString, QString> keys = brokerKeys(broker.port());
    keys.insert("MQTT_FORMAT", "sparkplug");
    BusBridge bridge(busSettings(keys));
    bridge.setDevice(valve("1", false));
    QString error;
    QVERIFY(bridge.start(&error));
    QTRY_VERIFY(!host.last(prefix + "DBIRTH/Plumvane/Valve1").isNull());

    broker.stop();
    QTRY_COMPARE(bridge.status(), BusBridge::Status::NoBroker);
    // Changed while there is no connection, so no data message can tell of it; the next birth has
    // to.
    bridge.setDevice(valve("1", true));
    QVERIFY(broker.restart());
    // Covers the retry delays of both the bridge and the probe, which reconnect independently.
    QTRY_COMPARE_WITH_TIMEOUT(host.messages(prefix + "DBIRTH/Plumvane/Valve1").size(), 2, 15000);
    const QList<MqttProbe::Received> births = host.messages(prefix + "NBIRTH/Plumvane");
    QCOMPARE(births.size(), 2);
    // The two node births in order, then the valve's second birth, at positions 0, 1 and 2 below.
    const QList<QJsonObject> decoded =
        decode({births.at(0).payload, births.at(1).payload,
                host.messages(prefix + "DBIRTH/Plumvane/Valve1").at(1).payload});
    QCOMPARE(decoded.size(), 3);
    // A new connection, a new birth-death sequence number; the newest state in the birth.
    QCOMPARE(number(metricNamed(decoded.at(0), "bdSeq").value("long_value")), 0);
    // One higher than on the first connection, so that a host can tell a late death of the old
    // connection from one of the new. seq, in contrast, starts again at 0 with each node birth.
    QCOMPARE(number(metricNamed(decoded.at(1), "bdSeq").value("long_value")), 1);
    QCOMPARE(number(decoded.at(1).value("seq")), 0);
    QCOMPARE(metricNamed(decoded.at(2), "Open").value("boolean_value").toBool(), true);
}

QTEST_GUILESS_MAIN(TestBusSparkplug)
#include "tst_bussparkplug.moc"
