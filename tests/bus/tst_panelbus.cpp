// The panel as an operator starts it, with and without a broker in its
// configuration, against a real mosquitto.
#include <memory>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "busfixture.h"
#include "mosquittoprocess.h"
#include "mqttprobe.h"

class TestPanelBus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void publishesStatusAndDevices();
    void leavesTheBrokerAloneWithoutHost();

private:
    void startPanel(const QString &busLines);
    // A second second of the panel's event loop: it tries its Kavix server again.
    bool panelRetried();
    std::unique_ptr<MqttProbe> subscriber(const QString &filter);
    QString messageLogText() const;

    std::unique_ptr<MosquittoProcess> broker;
    std::unique_ptr<QTemporaryDir> work;
    QProcess panel;
    QByteArray diagnostics;
};

void TestPanelBus::init()
{
    broker = std::make_unique<MosquittoProcess>();
    QVERIFY2(broker->start(), "mosquitto did not start");
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
}

void TestPanelBus::cleanup()
{
    if (panel.state() != QProcess::NotRunning) {
        panel.kill();
        panel.waitForFinished(5000);
    }
    work.reset();
    broker.reset();
    diagnostics.clear();
}

void TestPanelBus::startPanel(const QString &busLines)
{
    // No server listens on this port: the panel retries, as one whose server is away.
    const QString config = QStringLiteral("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\n"
                                          "NAME_ON_KAVIX Plumvane\nINCLUDE %2\n%3")
                               .arg(MosquittoProcess::freePort())
                               .arg(QStringLiteral(PLUMVANE_TEST_DATA "/plant.cfg"), busLines);
    QFile file(work->filePath(QStringLiteral("run.cfg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(config.toUtf8());
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The link's developer trace tells each attempt.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("plumvane.link.debug=true"));
    panel.setProcessEnvironment(environment);
    panel.setWorkingDirectory(work->path());
    panel.start(QStringLiteral(PLUMVANE_BINARY_DIR "/Plumvane"), {"-c", file.fileName(), "-e"});
    QVERIFY2(panel.waitForStarted(), "Plumvane did not start");
}

bool TestPanelBus::panelRetried()
{
    diagnostics += panel.readAllStandardError();
    return panel.state() == QProcess::Running && diagnostics.contains("link: trying");
}

QString TestPanelBus::messageLogText() const
{
    QFile file(work->filePath(QStringLiteral("log.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::unique_ptr<MqttProbe> TestPanelBus::subscriber(const QString &filter)
{
    MqttProbe::Options options;
    options.port = broker->port();
    auto probe = std::make_unique<MqttProbe>(options);
    if (!probe->connectAndSubscribe({filter}))
        return nullptr;
    return probe;
}

void TestPanelBus::publishesStatusAndDevices()
{
    const auto probe = subscriber(QStringLiteral("plumvane/test/#"));
    QVERIFY(probe);
    startPanel(QStringLiteral("MQTT_HOST 127.0.0.1\nMQTT_PORT %1\nMQTT_TOPIC_ROOT plumvane/test\n")
                   .arg(broker->port()));

    QTRY_COMPARE_WITH_TIMEOUT(jsonOf(probe->last("plumvane/test/status")).value("state").toString(),
                              "online", 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!probe->last("plumvane/test/device/Valve1").isNull(), 10000);
    const QJsonObject valve = jsonOf(probe->last("plumvane/test/device/Valve1"));
    QCOMPARE(valve.value("kind").toString(), "Valve");
    QCOMPARE(valve.value("open").toBool(), false);
    QCOMPARE(valve.value("liveness").toString(), "never answered");
    QTRY_VERIFY(messageLogText().contains("MQTT"));
    // Its server is away: the link is still being made.
    QTRY_COMPARE(jsonOf(probe->last("plumvane/test/link")).value("state").toString(), "connecting");

    // What a subscriber that comes later gets from the broker alone.
    const auto late = subscriber(QStringLiteral("plumvane/test/device/Valve1"));
    QVERIFY(late);
    QTRY_VERIFY(!late->messages("plumvane/test/device/Valve1").isEmpty());
    QVERIFY(late->messages("plumvane/test/device/Valve1").first().retained);
}

void TestPanelBus::leavesTheBrokerAloneWithoutHost()
{
    // Settings of the bridge without its host: the bridge stays off.
    startPanel(QStringLiteral("MQTT_PORT %1\nMQTT_TOPIC_ROOT plumvane/test\n").arg(broker->port()));
    QTRY_VERIFY_WITH_TIMEOUT(panelRetried(), 10000);
    panel.kill();
    QVERIFY(panel.waitForFinished(5000));

    // The broker hands retained messages before anything published later.
    const auto probe = subscriber(QStringLiteral("#"));
    QVERIFY(probe);
    probe->publish(QStringLiteral("probe/marker"), "end");
    QTRY_VERIFY(!probe->messages("probe/marker").isEmpty());
    QCOMPARE(probe->messages().size(), 1);
    QVERIFY2(!messageLogText().contains("MQTT"), qPrintable(messageLogText()));
    QCOMPARE(broker->log().count("New client connected"), 1);
}

QTEST_GUILESS_MAIN(TestPanelBus)
#include "tst_panelbus.moc"
