#include <QtTest>

#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "devices/amfc.h"
#include "devices/avalve.h"
#include "plant/controllerdevice.h"
#include "plant/plant.h"
#include "plant/valvedevice.h"
#include "link/kavix.h"
#include "messagelog.h"
#include "plantconfig.h"
#include "plantrig.h"
#include "testnode.h"
#include "toolprocess.h"
#include "window/body.h"

// The panel on the real server and device nodes while they go away and come
// back: it links again, shows what the devices really are, and says when a
// device stops answering. Back-off and polls are short so that this is quick.
class TestReconnect : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void serverAndDevicesRestart();
    void channelSwitchedByAnotherClient();
    void mutedDeviceMarkedAndRecovers();
    void timedCloseWaitsForTheLink();
    void pollsJudgeTheFlowOnce();
    void backOffDoubles();
    void reconnectZeroTriesOnce();

private:
    bool startDevices(const QStringList &extra = {});
    bool startPanel(const QString &settings = "KAVIX_RECONNECT 0.2\nDEVICE_POLL 0.2\n");
    Device *device(int index) const { return body->plantModel()->device(index); }
    aNode *panel(int index) const { return body->plant().at(index); }
    QString linkText() const { return body->statusBar()->findChild<QLabel *>("linkState")->text(); }
    QString at() const { return QString("127.0.0.1:%1").arg(rig->port()); }
    QString ask(const QString &request) { return rig->nodes["term1"]->ask("term1>" + request); }

    PlantRig *rig = nullptr;
    std::unique_ptr<ToolProcess> devices;
    Body *body = nullptr;
};

void TestReconnect::init()
{
    rig = new PlantRig;
    QVERIFY(rig->start({"vb1", "mfc1", "mfcs", "term1"}));
    QVERIFY(rig->startNode("term1"));
}

void TestReconnect::cleanup()
{
    devices.reset();
    delete rig;
    rig = nullptr;
    body = nullptr;
}

// Valves at vb1, controllers at mfc1, mfcs.a and mfcs.b (tests/data/plant.cfg).
bool TestReconnect::startDevices(const QStringList &extra)
{
    devices = std::make_unique<ToolProcess>();
    if (!devices->start(KAVIX_DEVICES_PATH,
                        QStringList{"-c", "run.cfg", "--keys", rig->keysDir(), "--lag-ms", "0",
                                    "--noise", "0", "--tick-ms", "40", "--reconnect", "0.2"} +
                            extra,
                        rig->dir.path()))
        return false;
    return devices->waitForLine(QRegularExpression("ready: 3 node\\(s\\)"), 10000).hasMatch();
}

bool TestReconnect::startPanel(const QString &settings)
{
    if (!loadPlantConfig(rig->port(), true, settings) || !startDevices())
        return false;
    body = rig->body = new Body;
    return QTest::qWaitFor([this] { return body->link()->isLinked(); }, 5000);
}

void TestReconnect::serverAndDevicesRestart()
{
    QVERIFY(startPanel());
    auto *v1 = static_cast<aValve *>(panel(0));
    auto *mfc1 = static_cast<aMFC *>(panel(6));
    v1->findChild<QPushButton *>("B")->click();
    mfc1->findChild<QLineEdit *>("NewSetPoint")->setText("20");
    mfc1->findChild<QPushButton *>("UpdateSetPoint")->click();
    QTRY_COMPARE_WITH_TIMEOUT(mfc1->controller()->mfcSV, 20.0, 5000);
    QVERIFY(v1->isOn());
    QCOMPARE(ask("vb1 IsOn ch1"), QString("vb1>term1 @IsOn ch1 1"));

    // Both go away: nothing shown is live any more.
    rig->server.kill();
    devices.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!body->link()->isLinked(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(linkText().startsWith("disconnected, next attempt in "), 5000);
    for (Device *n : body->plantModel()->devices())
        QVERIFY2(!n->isShownLive(), qPrintable(n->dispName));
    QCOMPARE(messageLogLines("Link lost").size(), 1);
    QVERIFY(messageLogLines("Link lost").contains("Link lost: " + at()));

    // Both come back, the devices as they start: channels off, controllers at 0.
    QVERIFY(rig->server.restart());
    QVERIFY(startDevices());
    QTRY_VERIFY_WITH_TIMEOUT(body->link()->isLinked(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(linkText(), "connected to " + at() + " as Plumvane", 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!v1->isOn(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(mfc1->controller()->mfcSV, 0.0, 5000);
    for (Device *n : body->plantModel()->devices())
        QVERIFY2(n->isShownLive(), qPrintable(n->dispName));
    QCOMPARE(messageLogLines("Link restored").size(), 1);
    QVERIFY(messageLogLines("Link restored").contains("Link restored: " + at()));

    // Subscribed afresh: a channel switched by another client shows.
    QVERIFY(rig->nodes["term1"]->start(rig->port()));
    QCOMPARE(ask("vb1 ChOn ch2"), QString("vb1>term1 @ChOn ch2 1"));
    QTRY_VERIFY_WITH_TIMEOUT(device(1)->isOn(), 5000);
}

void TestReconnect::channelSwitchedByAnotherClient()
{
    QVERIFY(startPanel());
    auto *v3 = device(2);
    auto *v6 = device(5); // normally open: channel on is closed
    QVERIFY(!v3->isOn());
    QTRY_VERIFY_WITH_TIMEOUT(v6->isOn(), 5000);
    QCOMPARE(ask("vb1 ChOn ch3"), QString("vb1>term1 @ChOn ch3 1"));
    QCOMPARE(ask("vb1 ChOn ch6"), QString("vb1>term1 @ChOn ch6 1"));
    QTRY_VERIFY_WITH_TIMEOUT(v3->isOn() && !v6->isOn(), 5000);
    QCOMPARE(ask("vb1 ChOff ch3"), QString("vb1>term1 @ChOff ch3 0"));
    QTRY_VERIFY_WITH_TIMEOUT(!v3->isOn(), 5000);
}

void TestReconnect::mutedDeviceMarkedAndRecovers()
{
    QVERIFY(startPanel());
    Device *mfc2 = device(7);
    aNode *mfc2Panel = panel(7);
    QCOMPARE(mfc2->dispName, QString("MFC2"));
    QSignalSpy silent(mfc2, &Device::notAnswering);
    QSignalSpy back(mfc2, &Device::answeringAgain);

    // The same devices, but mfcs.a says nothing from the start.
    devices.reset();
    QVERIFY(startDevices({"--fault", "mute:mfcs.a"}));
    QTRY_VERIFY_WITH_TIMEOUT(!mfc2->isAnswering() && device(0)->isAnswering(), 5000);
    QCOMPARE(silent.size(), 1);
    QVERIFY(mfc2Panel->toolTip().startsWith("Not answering"));
    QCOMPARE(messageLogLines("No answer from [MFC2]").size(), 1);

    devices.reset();
    QVERIFY(startDevices());
    QTRY_VERIFY_WITH_TIMEOUT(mfc2->isAnswering(), 5000);
    QCOMPARE(back.size(), 1);
    QCOMPARE(messageLogLines("Answer again from [MFC2]").size(), 1);
    QVERIFY(mfc2Panel->toolTip().isEmpty() || !mfc2Panel->toolTip().startsWith("Not answering"));
}

// A timed close that falls due without a link is carried out when it is back,
// before the valve asks for its state; the server never gets it as an answer.
void TestReconnect::timedCloseWaitsForTheLink()
{
    // The panel links again only when told to, so that the valve block is
    // surely back first (kavix-devices finds the server again by itself).
    QVERIFY(startPanel("KAVIX_RECONNECT 0\nDEVICE_POLL 0.2\n"));
    auto *v6 = static_cast<ValveDevice *>(device(5));
    QTRY_VERIFY_WITH_TIMEOUT(v6->isOn(), 5000);
    rig->server.kill();
    QTRY_VERIFY_WITH_TIMEOUT(!body->link()->isLinked(), 5000);

    emit v6->timeToClose();
    QVERIFY(v6->isOn());
    QVERIFY(messageLogLines("Waiting for the link").contains("Waiting for the link: timed close of [O2 L6]"));

    QVERIFY(rig->server.restart());
    QVERIFY(devices->waitForLine(QRegularExpression("node vb1 linked again"), 5000).hasMatch());
    QVERIFY(body->link()->connectToServer());
    QTRY_VERIFY_WITH_TIMEOUT(body->link()->isLinked(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!v6->isOn(), 5000);
    QVERIFY(rig->nodes["term1"]->start(rig->port()));
    QCOMPARE(ask("vb1 IsOn ch6"), QString("vb1>term1 @IsOn ch6 1"));
    const QString output = devices->output();
    const qsizetype since = output.lastIndexOf("node vb1 linked again");
    const qsizetype closing = output.indexOf("vb1 ChOn ch6 from Plumvane.6", since);
    const qsizetype asking = output.indexOf("vb1 IsOn ch6 from Plumvane.6", since);
    QVERIFY2(closing >= 0 && asking > closing, qPrintable(output.mid(since)));
}

// A poll's answer that changes nothing must not start the flow check afresh:
// a stalled controller is found abnormal once, however many polls follow.
void TestReconnect::pollsJudgeTheFlowOnce()
{
    QVERIFY(startPanel());
    devices.reset();
    QVERIFY(startDevices({"--fault", "stall:mfcs.a:0.5"}));
    auto *mfc2 = static_cast<aMFC *>(panel(7));
    QTRY_VERIFY_WITH_TIMEOUT(mfc2->controller()->isAnswering(), 5000);
    mfc2->controller()->flowCheckTimer->setInterval(100);
    QSignalSpy abnormal(mfc2->controller(), &ControllerDevice::flowAbnormal);
    mfc2->findChild<QLineEdit *>("NewSetPoint")->setText("20");
    mfc2->findChild<QPushButton *>("UpdateSetPoint")->click();
    QTRY_COMPARE_WITH_TIMEOUT(abnormal.size(), 1, 5000);
    const QRegularExpression polled("mfcs.a GetSettingValue from Plumvane.2 -> @GetSettingValue 20");
    const qsizetype before = devices->output().count(polled);
    QTRY_VERIFY_WITH_TIMEOUT(devices->output().count(polled) >= before + 5, 5000);
    QCOMPARE(abnormal.size(), 1);
}

// 1 s, then twice as long, at most the setting.
void TestReconnect::backOffDoubles()
{
    loadPlantConfig(rig->port(), false, "KAVIX_RECONNECT 2.5\n");
    rig->server.stop();
    body = rig->body = new Body;
    QSignalSpy ended(body->link(), &Kavix::disconnected);
    QList<int> waits;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QVERIFY(ended.wait(5000));
        waits << body->link()->retryInterval();
    }
    QCOMPARE(waits, QList<int>({1000, 2000, 2500}));
}

void TestReconnect::reconnectZeroTriesOnce()
{
    QVERIFY(startPanel("KAVIX_RECONNECT 0\n"));
    QSignalSpy ended(body->link(), &Kavix::disconnected);
    rig->server.stop();
    QVERIFY(ended.wait(5000));
    QCOMPARE(body->link()->retryInterval(), 0);
    QCOMPARE(linkText(), "disconnected from " + at());
    QVERIFY(messageLogLines("Link lost").contains("Link lost: " + at()));
}

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
