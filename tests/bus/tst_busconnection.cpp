// The bridge's connection to the broker: refused credentials, TLS, a broker
// that goes and comes back, and the will when the panel dies.
#include <QtTest>

#include <csignal>

#include <QProcess>

#include "bus/mqttclient.h"
#include "busfixture.h"
#include "mosquittoprocess.h"
#include "mqttprobe.h"

namespace {

// Runs one openssl command to its end, with dir as its working directory, so relative file names
// in the arguments land there. The channels are merged because openssl reports errors on stderr
// and readAll() would otherwise miss them in the warning. A program that can't be started fails in
// waitForFinished() and gives false as well.
bool run(const QString &dir, const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(dir);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        qWarning("openssl %s: %s", qPrintable(arguments.join(' ')), openssl.readAll().constData());
        return false;
    }
    return true;
}

// A CA and a server certificate for 127.0.0.1 signed by it, as prefix-ca.pem,
// prefix-server.pem and prefix-server.key.
bool makeCertificates(const QString &dir, const QString &prefix)
{
    // The "ec:" form makes req -newkey take the curve from a parameter file. The string names
    // params.pem before it exists; the first command of the chain below writes it.
    const QString ec = QStringLiteral("ec:") + dir + QStringLiteral("/params.pem");
    // The address goes into subjectAltName because clients that connect to an IP address match it
    // against that extension. x509 -req takes it from this file through -extfile.
    QFile ext(dir + QStringLiteral("/ext.cnf"));
    if (!ext.open(QIODevice::WriteOnly) || !ext.write("subjectAltName=IP:127.0.0.1\n"))
        return false;
    // Closing flushes the text to disk; openssl is another process and would otherwise read an
    // empty file.
    ext.close();
    // The order matters, as each step reads what earlier ones wrote: curve, CA key and
    // certificate, server key and request, signed certificate. The && chain stops at the first
    // failure. -nodes leaves the keys without a passphrase, so nothing stops to ask for one. With
    // prefix "site" the results are site-ca.pem, site-server.pem and site-server.key, and a second
    // prefix in the same directory leaves those alone.
    return run(dir, {"ecparam", "-name", "prime256v1", "-out", "params.pem"}) &&
           run(dir, {"req", "-x509", "-newkey", ec, "-nodes", "-keyout", prefix + "-ca.key", "-out",
                     prefix + "-ca.pem", "-days", "2", "-subj", "/CN=" + prefix + " CA"}) &&
           run(dir, {"req", "-newkey", ec, "-nodes", "-keyout", prefix + "-server.key", "-out",
                     prefix + "-server.csr", "-subj", "/CN=127.0.0.1"}) &&
           run(dir, {"x509", "-req", "-in", prefix + "-server.csr", "-CA", prefix + "-ca.pem",
                     "-CAkey", prefix + "-ca.key", "-CAcreateserial", "-out",
                     prefix + "-server.pem", "-days", "2", "-extfile", "ext.cnf"});
}

// Replaces the whole file, since WriteOnly truncates, and gives true only if write() took the full
// length. The file is closed on return, so a reader opened afterwards sees the text.
bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

// No fixture is shared here: each slot builds its broker, bridge and probes as locals, so a slot
// can be run alone or in another order.
class TestBusConnection : public QObject
{
    Q_OBJECT

private slots:
    void badPasswordRefusedPanelGoesOn();
    void tlsWithTheSitesCa();
    void tlsRefusesAStrangeCertificate();
    void brokerRestartRepublishesAndKeepsTheJournal();
    void noBrokerYetRetriedUntilThere();
    void retriesBackOffDoubling();
    void willSaysOfflineWhenThePanelDies();
};

void TestBusConnection::badPasswordRefusedPanelGoesOn()
{
    MosquittoProcess broker;
    MosquittoProcess::Options options;
    // With anonymous access off, a client has to give the listed user and password to get in.
    options.allowAnonymous = false;
    options.users = QStringList{"plumvane", "right horse"};
    QVERIFY(broker.start(options));
    QTemporaryDir dir;
    // The ending newline is not part of the password; the settings take the first line without it.
    QVERIFY(writeText(dir.filePath("password"), "wrong battery\n"));
    QHash<QString, QString> keys = brokerKeys(broker.port());
    keys.insert("MQTT_USER", "plumvane");
    keys.insert("MQTT_PASSWORD_FILE", dir.filePath("password"));
    BusBridge bridge(busSettings(keys));
    QSignalSpy log(&bridge, &BusBridge::logLine);
    QSignalSpy status(&bridge, &BusBridge::statusChanged);
    QString error;
    // start() succeeds even though the credentials are bad: the broker's refusal arrives later
    // through the event loop, which is why the status is polled next.
    QVERIFY(bridge.start(&error));
    QTRY_COMPARE(bridge.status(), BusBridge::Status::Refused);
    // statusChanged carries two texts: the short one compared here and a longer one that names the
    // broker's address and port.
    QCOMPARE(status.last().at(0).toString(),
             QStringLiteral("MQTT: refused (bad user or password)"));
    QVERIFY(
        status.last().at(1).toString().contains(QStringLiteral("127.0.0.1:%1").arg(broker.port())));
    QTRY_VERIFY(logLines(log).join('\n').contains("bad user or password"));
    // Changes still go into the kept state.
    bridge.setDevice(valve("1", true));
    // "battery" occurs in the wrong password and nowhere else in this test, so finding it in the
    // log would mean the password had been written there.
    QVERIFY(!logLines(log).join('\n').contains("battery"));

    QVERIFY(writeText(dir.filePath("password"), "right horse\n"));
    // The refused bridge is still alive. A broker drops an older client when a new one connects
    // under the same id, so the second bridge gets an id of its own.
    keys.insert("MQTT_CLIENT_ID", "second");
    // The settings are built anew because the password is read from its file at that moment; the
    // first bridge's settings hold the old one.
    BusBridge good(busSettings(keys));
    QVERIFY(good.start(&error));
    QTRY_COMPARE(good.status(), BusBridge::Status::Connected);
}

void TestBusConnection::tlsWithTheSitesCa()
{
    QTemporaryDir dir;
    QVERIFY(makeCertificates(dir.path(), "site"));
    MosquittoProcess broker;
    MosquittoProcess::Options options;
    options.caFile = dir.filePath("site-ca.pem");
    options.certFile = dir.filePath("site-server.pem");
    options.keyFile = dir.filePath("site-server.key");
    QVERIFY(broker.start(options));
    QHash<QString, QString> keys = brokerKeys(broker.port());
    // Naming a CA is what switches the bridge to TLS; no other key asks for it.
    keys.insert("MQTT_TLS_CA", dir.filePath("site-ca.pem"));
    BusBridge bridge(busSettings(keys));
    QString error;
    QVERIFY(bridge.start(&error));
    QTRY_COMPARE(bridge.status(), BusBridge::Status::Connected);
    bridge.setDevice(valve("1", true));

    MqttProbe::Options probeOptions;
    probeOptions.port = broker.port();
    // The broker speaks TLS on this port, so the probe needs the CA as well.
    probeOptions.caFile = dir.filePath("site-ca.pem");
    MqttProbe probe(probeOptions);
    QVERIFY(probe.connectAndSubscribe({"plumvane/test/#"}));
    // The valve was set before the probe connected, so this relies on the broker having kept the
    // message for later subscribers.
    QTRY_COMPARE(jsonOf(probe.last("plumvane/test/device/Valve1")).value("open").toBool(), true);
}

void TestBusConnection::tlsRefusesAStrangeCertificate()
{
    QTemporaryDir dir;
    QVERIFY(makeCertificates(dir.path(), "site"));
    QVERIFY(makeCertificates(dir.path(), "other"));
    MosquittoProcess broker;
    MosquittoProcess::Options options;
    options.caFile = dir.filePath("other-ca.pem");
    options.certFile = dir.filePath("other-server.pem");
    options.keyFile = dir.filePath("other-server.key");
    QVERIFY(broker.start(options));
    QHash<QString, QString> keys = brokerKeys(broker.port());
    keys.insert("MQTT_TLS_CA", dir.filePath("site-ca.pem"));
    BusBridge bridge(busSettings(keys));
    QSignalSpy log(&bridge, &BusBridge::logLine);
    QString error;
    QVERIFY(bridge.start(&error));
    // A failed handshake counts as NoBroker. Refused, as in the password test, is for a broker
    // that was reached and turned the credentials down.
    QTRY_COMPARE(bridge.status(), BusBridge::Status::NoBroker);
    QVERIFY(!log.isEmpty());
}

void TestBusConnection::brokerRestartRepublishesAndKeepsTheJournal()
{
    MosquittoProcess broker;
    MosquittoProcess::Options options;
    // The subscriber's session and its waiting messages survive the restart.
    options.persistence = true;
    QVERIFY(broker.start(options));
    BusBridge bridge(busSettings(brokerKeys(broker.port())));
    QSignalSpy log(&bridge, &BusBridge::logLine);
    QString error;
    QVERIFY(bridge.start(&error));
    QTRY_COMPARE(bridge.status(), BusBridge::Status::Connected);
    bridge.setDevice(valve("1", false));

    MqttProbe::Options probeOptions;
    probeOptions.port = broker.port();
    // A session can be resumed only under the same client id, and with cleanSession off the broker
    // keeps the subscription and queues messages while this probe is away. The bridge may
    // reconnect first after the restart; without the session its journal lines would then go to
    // nobody.
    probeOptions.clientId = "journal-reader";
    probeOptions.cleanSession = false;
    // An MQTT 3.1.1 session lasts without a session expiry of its own.
    probeOptions.mqtt5 = false;
    MqttProbe probe(probeOptions);
    QVERIFY(probe.connectAndSubscribe({"plumvane/test/journal"}));
    bridge.addJournalLine({QDateTime::currentDateTime(), "before"});
    // "before" has to be delivered while the broker still runs, so that the lines queued later are
    // exactly the three written during the outage.
    QTRY_COMPARE(probe.messages().size(), 1);

    broker.stop();
    // The bridge must have noticed the loss before anything is added; a line handed to a dying
    // connection might not be counted as waiting.
    QTRY_COMPARE(bridge.status(), BusBridge::Status::NoBroker);
    QVERIFY(logLines(log).join('\n').contains("lost"));
    for (int i = 1; i <= 3; ++i)
        bridge.addJournalLine({QDateTime::currentDateTime(), QStringLiteral("away %1").arg(i)});
    // A device change is not queued like a journal line. The bridge keeps the newest state and
    // publishes it after reconnecting, which the last probe checks.
    bridge.setDevice(valve("1", true));
    QCOMPARE(bridge.waitingJournalLines(), 3);

    QVERIFY(broker.restart());
    QTRY_COMPARE_WITH_TIMEOUT(bridge.status(), BusBridge::Status::Connected, 15000);
    // There is no polling here: the queue has to be empty by the time the status reads Connected.
    QCOMPARE(bridge.waitingJournalLines(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(probe.isConnected(), 15000);
    // One line from before the outage plus three from during it makes 4. The probe keeps what it
    // received before the restart, so its list runs across both connections.
    QTRY_COMPARE_WITH_TIMEOUT(probe.messages().size(), 4, 15000);
    QStringList texts;
    for (const MqttProbe::Received &r : probe.messages())
        texts << jsonOf(r.payload).value("text").toString();
    QCOMPARE(texts, (QStringList{"before", "away 1", "away 2", "away 3"}));

    // A new client without an old session gets the current state from retained messages alone: the
    // valve open, as set during the outage, and the status back at online.
    MqttProbe::Options laterOptions;
    laterOptions.port = broker.port();
    MqttProbe later(laterOptions);
    QVERIFY(later.connectAndSubscribe({"plumvane/test/#"}));
    QTRY_VERIFY(!later.last("plumvane/test/device/Valve1").isNull());
    QCOMPARE(jsonOf(later.last("plumvane/test/device/Valve1")).value("open").toBool(), true);
    QCOMPARE(jsonOf(later.last("plumvane/test/status")).value("state").toString(),
             QStringLiteral("online"));
}

void TestBusConnection::noBrokerYetRetriedUntilThere()
{
    // The port is chosen first and left without a listener; the broker is started on this same
    // port further down.
    const quint16 port = MosquittoProcess::freePort();
    BusBridge bridge(busSettings(brokerKeys(port)));
    QSignalSpy log(&bridge, &BusBridge::logLine);
    QSignalSpy status(&bridge, &BusBridge::statusChanged);
    QString error;
    QVERIFY(bridge.start(&error));
    QTRY_COMPARE(bridge.status(), BusBridge::Status::NoBroker);
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("MQTT: no broker (retrying)"));
    // Two failed attempts, one line.
    QTest::qWait(1500);
    // The first retry comes 1000 ms after the first failure and the next 2000 ms after that, at
    // about 3 s. The 1500 ms wait therefore covers the second attempt but not the third, and a
    // repeated failure must not log again.
    QCOMPARE(logLines(log).filter("no broker").size(), 1);

    MosquittoProcess broker;
    MosquittoProcess::Options options;
    options.port = port;
    QVERIFY(broker.start(options));
    // By now the delay has grown to 2000 ms or more, so the usual 5 s of QTRY_COMPARE could run
    // out between two attempts.
    QTRY_COMPARE_WITH_TIMEOUT(bridge.status(), BusBridge::Status::Connected, 15000);
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("MQTT: connected"));
    QVERIFY(logLines(log).last().startsWith("MQTT: connected to 127.0.0.1:"));
}

void TestBusConnection::retriesBackOffDoubling()
{
    MqttClient::Options options;
    options.host = QStringLiteral("127.0.0.1");
    // With no listener on the local port, each attempt is refused quickly, so the times between
    // failures are nearly all retry delay.
    options.port = MosquittoProcess::freePort();
    options.clientId = QStringLiteral("backoff");
    MqttClient client(options);
    QSignalSpy failed(&client, &MqttClient::disconnected);
    QString error;
    QVERIFY(client.start(&error));
    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().value<MqttClient::Problem>(), MqttClient::Problem::NoBroker);
    // retryDelayMs() tells the wait before the next attempt, already set when the failure is
    // signalled: 1000 after the first, 2000 after the second, 4000 after the third. The failures
    // come at about 0, 1 and 3 s, well within the 5 s limits.
    QCOMPARE(client.retryDelayMs(), 1000);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 2, 5000);
    QCOMPARE(client.retryDelayMs(), 2000);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 3, 5000);
    QCOMPARE(client.retryDelayMs(), 4000);
    // This value is compared, not reached. Doubling from 1000 gives 32000 after the sixth failure
    // and would give 64000 after the seventh, some 63 s into the test.
    QCOMPARE(MqttClient::lastRetryMs, 60000);
}

void TestBusConnection::willSaysOfflineWhenThePanelDies()
{
    MosquittoProcess broker;
    QVERIFY(broker.start());
    QTemporaryDir dir;
    const QString cfg = dir.filePath("Plumvane.cfg");
    QVERIFY(writeText(cfg, QStringLiteral("MQTT_HOST 127.0.0.1\nMQTT_PORT %1\n"
                                          "MQTT_TOPIC_ROOT plumvane/test\n")
                               .arg(broker.port())
                               .toUtf8()));
    // The panel runs as a process of its own because a broker sends the will when a client
    // vanishes without a goodbye, and a bridge inside the test could not be killed without ending
    // the test.
    QProcess panel;
    panel.start(QStringLiteral(BUS_NODE_PATH), {cfg});
    QVERIFY(panel.waitForStarted(5000));
    QByteArray said;
    // Each read empties the process's buffer, so the pieces are added up in case "connected"
    // arrives split. The second condition ends the wait at once if the panel exits early; the
    // check after it then shows its stderr.
    QTRY_VERIFY_WITH_TIMEOUT((said += panel.readAllStandardOutput()).contains("connected") ||
                                 panel.state() != QProcess::Running,
                             10000);
    QVERIFY2(panel.state() == QProcess::Running, panel.readAllStandardError().constData());

    MqttProbe::Options options;
    options.port = broker.port();
    MqttProbe probe(options);
    QVERIFY(probe.connectAndSubscribe({"plumvane/test/status"}));
    // Online has to be seen first; otherwise an offline seen later could not be put down to the
    // kill.
    QTRY_COMPARE(jsonOf(probe.last("plumvane/test/status")).value("state").toString(),
                 QStringLiteral("online"));
    ::kill(pid_t(panel.processId()), SIGKILL);
    // SIGKILL can't be caught, so the panel has no chance to publish offline itself, and the
    // message must come from the broker.
    QVERIFY(panel.waitForFinished(5000));
    QTRY_COMPARE(jsonOf(probe.last("plumvane/test/status")).value("state").toString(),
                 QStringLiteral("offline"));
    // Retained, so a later subscriber is told too.
    MqttProbe later(options);
    QVERIFY(later.connectAndSubscribe({"plumvane/test/status"}));
    QTRY_COMPARE(jsonOf(later.last("plumvane/test/status")).value("state").toString(),
                 QStringLiteral("offline"));
}

QTEST_GUILESS_MAIN(TestBusConnection)
#include "tst_busconnection.moc"
