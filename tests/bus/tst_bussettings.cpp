// The bridge's settings as the configuration gives them, and the bounded
// parts that keep it from growing while the broker is away.
#include <QtTest>

#include "bus/journalqueue.h"
#include "bus/ratelimiter.h"
#include "busfixture.h"
#include "mosquittoprocess.h"

// None of these slots needs a broker: settings, queue and limiter are tested directly, and the one
// bridge that is started points at a port without a listener.
class TestBusSettings : public QObject
{
    Q_OBJECT

private slots:
    void offWithoutHost();
    void defaults();
    void badValueRefusedNamingItsKey_data();
    void badValueRefusedNamingItsKey();
    void passwordReadButNeverShown();
    void startedOnlyWhenAskedForAndSound();
    void journalQueueKeepsTheNewest();
    void rateLimiterSendsFirstAndLast();
};

void TestBusSettings::offWithoutHost()
{
    QString error;
    // The port is nonsense, yet there is no error: without MQTT_HOST the bridge is simply off and
    // the other keys are not held against it.
    const BusSettings s = busSettings({{"MQTT_PORT", "nonsense"}}, &error);
    QVERIFY(!s.enabled);
    QVERIFY(error.isEmpty());
}

void TestBusSettings::defaults()
{
    BusSettings s = busSettings({{"MQTT_HOST", "broker"}});
    QVERIFY(s.enabled);
    QCOMPARE(s.port, 1883);
    QCOMPARE(s.clientId, QStringLiteral("Plumvane"));
    // The default root is "plumvane/" followed by the same name that serves as the client id.
    QCOMPARE(s.topicRoot, QStringLiteral("plumvane/Plumvane"));
    QCOMPARE(s.format, BusSettings::Format::Json);
    QCOMPARE(s.sparkplugGroup, QStringLiteral("plumvane"));
    QVERIFY(!s.commands);
    QCOMPARE(s.keepaliveSeconds, 30);
    QCOMPARE(s.brokerText(), QStringLiteral("broker:1883"));

    // An empty file is enough for a CA here, since only the settings are built and no connection
    // is made. A path that doesn't exist is refused, as the "missing CA" row shows.
    QTemporaryDir dir;
    const QString ca = dir.filePath("ca.pem");
    QFile file(ca);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    s = busSettings({{"MQTT_HOST", "::1"}, {"MQTT_TLS_CA", ca}});
    // The default port follows from TLS: 8883 with a CA, 1883 without.
    QCOMPARE(s.port, 8883);
    QVERIFY(s.usesTls());
    // An IPv6 address is put in brackets, because in ::1:8883 the port could not be told from the
    // address.
    QCOMPARE(s.brokerText(), QStringLiteral("[::1]:8883"));
}

void TestBusSettings::badValueRefusedNamingItsKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("port text") << "MQTT_PORT"
                               << "eighty";
    // 0 and 65536 are the nearest values outside the valid ports 1 to 65535.
    QTest::newRow("port 0") << "MQTT_PORT"
                            << "0";
    QTest::newRow("port 65536") << "MQTT_PORT"
                                << "65536";
    // MQTT forbids wildcards in a topic that is published to, so a root containing # could never
    // be used.
    QTest::newRow("root wildcard") << "MQTT_TOPIC_ROOT"
                                   << "plant/#";
    // Topics are the root, a slash and the rest; "plant/" would give plant//status, with an empty
    // level in between.
    QTest::newRow("root trailing slash") << "MQTT_TOPIC_ROOT"
                                         << "plant/";
    QTest::newRow("format xml") << "MQTT_FORMAT"
                                << "xml";
    QTest::newRow("commands yes") << "MQTT_COMMANDS"
                                  << "yes";
    QTest::newRow("keepalive 2") << "MQTT_KEEPALIVE"
                                 << "2";
    QTest::newRow("keepalive text") << "MQTT_KEEPALIVE"
                                    << "often";
    // The group is a single level of the Sparkplug topic, so "a/b" would push the message type and
    // node name one level down.
    QTest::newRow("group with slash") << "MQTT_SPARKPLUG_GROUP"
                                      << "a/b";
    QTest::newRow("missing CA") << "MQTT_TLS_CA"
                                << "/nonexistent/ca.pem";
    // The file named here only has to exist, so that the refusal comes from the missing user and
    // not from a missing file. The certificate row works the same way with its missing key.
    QTest::newRow("password without user") << "MQTT_PASSWORD_FILE"
                                           << "/etc/hostname";
    QTest::newRow("cert without key") << "MQTT_TLS_CERT"
                                      << "/etc/hostname";
}

void TestBusSettings::badValueRefusedNamingItsKey()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QString error;
    // Runs once for each row. The host is given too, since without it the bridge would be off with
    // no message at all.
    const BusSettings s = busSettings({{"MQTT_HOST", "broker"}, {key, value}}, &error);
    QVERIFY(!s.enabled);
    QVERIFY2(error.contains(key), qPrintable(error));
    // The text has to say both that the bridge is off and which key is to blame, so that it can be
    // shown to the user as it is.
    QVERIFY2(error.startsWith("MQTT bridge off: "), qPrintable(error));
}

void TestBusSettings::passwordReadButNeverShown()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("password");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Two lines, of which the first counts. The space inside it belongs to the password; the
    // newline doesn't.
    file.write("s3cret word\nsecond line\n");
    file.close();
    BusSettings s = busSettings(
        {{"MQTT_HOST", "broker"}, {"MQTT_USER", "panel"}, {"MQTT_PASSWORD_FILE", path}});
    QVERIFY(s.enabled);
    QCOMPARE(s.password, QStringLiteral("s3cret word"));

    QString error;
    // An unreadable password file turns the bridge off instead of letting it connect without a
    // password.
    s = busSettings({{"MQTT_HOST", "broker"},
                     {"MQTT_USER", "panel"},
                     {"MQTT_PASSWORD_FILE", dir.filePath("missing")}},
                    &error);
    QVERIFY(!s.enabled);
    QVERIFY(error.contains("MQTT_PASSWORD_FILE"));
}

void TestBusSettings::startedOnlyWhenAskedForAndSound()
{
    QHash<QString, QString> keys;
    // keys is captured by reference, so changing the hash below changes what the next
    // startFromConfig() sees, with no new lambda.
    const auto lookup = [&keys](const QString &key, const QString &def) {
        return keys.value(key, def);
    };
    QString message;
    QObject owner;
    // Null with an empty message means the bridge wasn't asked for; null with a message, as in the
    // next call, means it was asked for but is misconfigured. Callers tell the two apart by the
    // message.
    QVERIFY(!BusBridge::startFromConfig(lookup, "Plumvane", &owner, &message));
    QVERIFY(message.isEmpty());
    keys = {{"MQTT_HOST", "127.0.0.1"}, {"MQTT_FORMAT", "xml"}};
    QVERIFY(!BusBridge::startFromConfig(lookup, "Plumvane", &owner, &message));
    QVERIFY2(message.contains("MQTT_FORMAT"), qPrintable(message));
    keys.remove("MQTT_FORMAT");
    // Nobody listens there: the bridge starts and keeps retrying.
    keys.insert("MQTT_PORT", QString::number(MosquittoProcess::freePort()));
    BusBridge *bridge = BusBridge::startFromConfig(lookup, "Plumvane", &owner, &message);
    QVERIFY(bridge);
    // The bridge belongs to the owner passed in, which deletes it; the caller must not.
    QCOMPARE(bridge->parent(), &owner);
}

void TestBusSettings::journalQueueKeepsTheNewest()
{
    // With room for 3, pushing 4 drops 1 and pushing 5 drops 2, which leaves 3, 4 and 5 in order.
    JournalQueue queue(3);
    for (int i = 1; i <= 5; ++i)
        queue.push({QDateTime::currentDateTime(), QString::number(i)});
    QCOMPARE(queue.size(), 3);
    QCOMPARE(queue.takeDroppedCount(), 2);
    // Taking the count also resets it, so the same loss isn't reported twice.
    QCOMPARE(queue.takeDroppedCount(), 0);
    QStringList texts;
    for (const BusJournalLine &line : queue.takeAll())
        texts << line.text;
    QCOMPARE(texts, (QStringList{"3", "4", "5"}));
    QCOMPARE(queue.size(), 0);
    QCOMPARE(JournalQueue::defaultCapacity, 10000);
}

void TestBusSettings::rateLimiterSendsFirstAndLast()
{
    RateLimiter limiter(100);
    QSignalSpy due(&limiter, &RateLimiter::due);
    // The loop doesn't return to the event loop, so no timer can fire in between. "a" and "b" are
    // limited separately: each has its own first signal and its own interval.
    for (int i = 0; i < 50; ++i) {
        limiter.offer("a");
        limiter.offer("b");
    }
    // The first of each at once, the rest joined into one at the interval's end.
    QCOMPARE(due.size(), 2);
    QTRY_COMPARE(due.size(), 4);
    // Compared as sets, because the order in which the two keys come due at the interval's end is
    // not part of the contract.
    QCOMPARE((QSet<QString>{due.at(2).at(0).toString(), due.at(3).at(0).toString()}),
             (QSet<QString>{"a", "b"}));
    // Longer than the 100 ms interval: once the joined change is sent and nothing new is offered,
    // the limiter has to stay quiet.
    QTest::qWait(150);
    QCOMPARE(due.size(), 4);
}

QTEST_GUILESS_MAIN(TestBusSettings)
#include "tst_bussettings.moc"
