/*
 * Drives the whole window through its network link and checks what comes out: replies, lines to
 * the hardware nodes, log files and repaints. Each test gets a new server, nodes and window from
 * init(). A line sent by a test node passes through the server to the window, changes a device,
 * and may cause lines that the receiving nodes record. As this takes time, tests wait for a state,
 * or ask for Stat and use its answer as proof that earlier requests are done, before they compare
 * recorded lines.
 */
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

#include "app/logmessage.h"
#include "app/messagelog.h"
#include "config/config.h"
#include "devices/amfc.h"
#include "devices/anode.h"
#include "plant/controllerdevice.h"
#include "plant/device.h"
#include "plant/plant.h"
#include "plant/valvedevice.h"
#include "diagram/gview.h"
#include "messagelog.h"
#include "paintcounter.h"
#include "plantrig.h"
#include "testnode.h"
#include "window/body.h"

namespace {

// The nodes the server must know and init() starts. vb1 plays the valve block, mfc1 the first
// controller, mfcs the other two as mfcs.a and mfcs.b, and term1 and term2 are clients.
const QStringList peers{"vb1", "mfc1", "mfcs", "term1", "term2"};

// An unreadable file gives an empty string, so waits that poll a log simply go on until it exists.
QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The data log has the day in its name, so two starts on one day share a file; dataLog() relies on
// that.
QString dataLogName()
{
    return "Plumvane-" + QDate::currentDate().toString("yyyyMMdd") + ".log";
}

} // namespace

// The plant of tests/data/plant.cfg, run against a real kavix-server with
// test nodes in place of the valve block, the controllers and a client.
class TestPlantRun : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buildsDevices();
    void builderMessages();
    void firstLines();
    void setGas_data();
    void setGas();
    void exclusiveRoute_data();
    void exclusiveRoute();
    void unknownChannelGetsNoAnswer();
    void getNowGas_data();
    void getNowGas();
    void setPurge();
    void stat();
    void diagramFollowsFlows();
    void isBusyAndMinFlow();
    void dataLog();
    void stopAll();
    void onlyListedClientsCommand_data();
    void onlyListedClientsCommand();

private:
    // Sends the line as it stands, so it must carry its own sender and address, as in
    // "vb1>Plumvane.1 @IsOn ch1 1".
    void report(const QString &node, const QString &line) { rig->nodes[node]->send(line); }
    void switchOn(const QString &channel);
    // Indexes follow the order checked in buildsDevices(): 0 to 5 are valves 1 to 6, 6 to 8 the
    // controllers and 9 and 10 the nodes.
    Device *device(int index) const { return rig->body->plantModel()->device(index); }
    // Valves and controllers have the same index here as in device().
    aNode *panel(int index) const { return rig->body->plant().at(index); }
    // Speaks as term1 and returns the answer line, which begins with the addressed channel and
    // ">term1".
    QString ask(const QString &request) { return rig->nodes["term1"]->ask("term1>" + request); }

    PlantRig *rig = nullptr;
};

void TestPlantRun::init()
{
    // Every line is checked here; tst_messagelog checks the rate limit.
    messageLog().setRateInterval(0);
    // The server has to run before run.cfg is written, because the file needs its port.
    rig = new PlantRig;
    QVERIFY(rig->start(peers));
    for (const QString &name : peers)
        QVERIFY(rig->startNode(name));
    QFile cfg("run.cfg");
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    cfg.write(QString("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\nKEY_FILE_NAME keys/Plumvane\n"
                      "INCLUDE %2/plant.cfg\n")
                  .arg(rig->port())
                  .arg(PLUMVANE_TEST_DATA)
                  .toUtf8());
    // term1 is not listed, though a name that starts like it is.
    if (QTest::currentTestFunction() == QByteArray("onlyListedClientsCommand"))
        cfg.write("KAVIX_CLIENTS other term1x\nKAVIX_CLIENTS  term2\tvb9\n");
    cfg.close();
    // The configuration is shared by the whole program and would otherwise still hold the previous
    // test's plant.
    config.clear();
    QVERIFY(config.readFile("run.cfg"));
    // Built last: its constructor reads the configuration, and its first lines need nodes that are
    // there to receive them.
    rig->body = new Body;
    // The last first line goes to the last valve's block.
    QVERIFY(!rig->nodes["vb1"]->waitForLineStarting("Plumvane.6>vb1 IsOn ch6").isEmpty());
    // Controller 3 is the last to ask for its values. Without these two waits a startup line could
    // arrive after a test has called clearLines() and be taken for the result of its request.
    QVERIFY(
        !rig->nodes["mfcs"]->waitForLineStarting("Plumvane.3>mfcs.b GetSettingValue").isEmpty());
}

void TestPlantRun::cleanup()
{
    delete rig;
    rig = nullptr;
}

void TestPlantRun::switchOn(const QString &channel)
{
    // "ch4" gives "4", which serves as the sub-address Plumvane.4 and, less one, as device index
    // 3. This suits valves 1 to 5 only: for the normally on valve 6 a report of 1 means closed,
    // and the wait would time out.
    const QString number = channel.mid(2);
    report("vb1", "vb1>Plumvane." + number + " @IsOn " + channel + " 1");
    // A failed check leaves only this helper; the calling test carries on, already marked as
    // failed.
    QVERIFY(QTest::qWaitFor([&] { return device(number.toInt() - 1)->isOn(); }, 5000));
}

void TestPlantRun::buildsDevices()
{
    QStringList kinds;
    for (Device *n : rig->body->plantModel()->devices())
        kinds << n->typeName() + n->name;
    // Valves, then controllers, then nodes. The fixed indexes in the other tests depend on this
    // order.
    QCOMPARE(kinds, QStringList({"Valve1", "Valve2", "Valve3", "Valve4", "Valve5", "Valve6", "MFC1",
                                 "MFC2", "MFC3", "Node1", "Node2"}));

    auto *v6 = static_cast<ValveDevice *>(device(5));
    QVERIFY(v6->normallyOn);
    // On without any report from the block, since a normally on valve is open while its output is
    // off.
    QVERIFY(v6->isOn());
    // This valve has only a time to close, so only that field shows.
    QVERIFY(!panel(5)->findChild<QLineEdit *>("DispTimeToClose")->isHidden());
    QVERIFY(panel(5)->findChild<QLineEdit *>("DispTimeToOpen")->isHidden());
    // Conditions are a list of lists; here there is one group with one condition, which points at
    // valve 1.
    QCOMPARE(v6->condToOpen.size(), 1);
    QCOMPARE(v6->condToOpen.first().size(), 1);
    QCOMPARE(v6->condToOpen.first().first()->node, device(0));

    auto *dummy = static_cast<ControllerDevice *>(device(8));
    // A name of five blanks is kept as it is, and such a controller gets no info frame. The blanks
    // turn up again in the answers to Stat and in the header of the data log.
    QCOMPARE(dummy->dispName, QString("     "));
    QVERIFY(!static_cast<aMFC *>(panel(8))->hasInfoFrame());
    QCOMPARE(static_cast<ControllerDevice *>(device(6))->deviceAddress(), QString("mfc1"));
    QCOMPARE(static_cast<ControllerDevice *>(device(7))->minFlow, 5.0);

    // The exclusion works both ways: valves 2 and 4 each list the other.
    QCOMPARE(static_cast<ValveDevice *>(device(1))->exclusives,
             QList<ValveDevice *>({static_cast<ValveDevice *>(device(3))}));
    QCOMPARE(static_cast<ValveDevice *>(device(3))->exclusives,
             QList<ValveDevice *>({static_cast<ValveDevice *>(device(1))}));

    // Upstream lists are ordered by the diagram's x.
    QCOMPARE(device(6)->upstream, QList<Device *>({device(0), device(1)}));
    QCOMPARE(device(9)->upstream, QList<Device *>({device(6), device(7)}));
    QCOMPARE(device(9)->downstream, QList<Device *>({device(4)}));
    QCOMPARE(device(0)->downstream, QList<Device *>({device(6), device(10)}));
    // A channel belongs to the device where gas is delivered: CH1 to valve 5, PAIR to node 2.
    QCOMPARE(device(4)->kavixChannels, QStringList({"CH1"}));
    QCOMPARE(device(10)->kavixChannels, QStringList({"PAIR"}));
    QCOMPARE(device(6)->gridX, 0);
    QCOMPARE(device(5)->gridX, 5);
}

void TestPlantRun::builderMessages()
{
    const QString log = readFile("log.log");
    // Refused lines are reported and the rest of the plant is still built. Device words are
    // case-sensitive, so "valve 1" is not found although VALVE 1 exists.
    const QStringList expected{
        "Setting a condition to Open:: for O2 L6 : [Valve Ar L1]:[1], ",
        "Setting a condition to Close:: for O2 L4 : [Valve O2 L6]:[0], ",
        "Skipping CONNECT [VALVE 9 MFC 1] : no device VALVE 9",
        "Refusing CONNECT [NODE 1 MFC 1] : it would close a cycle of devices",
        "Skipping CONNECT [valve 1 MFC 2] : no device valve 1",
        "Setting a time to close:: for O2 L6 : 30",
        "Skipping KAVIX_CH [X VALVE 9] : no device VALVE 9",
    };
    QStringList messages;
    // Cuts off what stands before the first " : " and keeps the rest, including later separators
    // that are part of the message itself.
    for (const QString &line : log.split('\n', Qt::SkipEmptyParts))
        messages << line.section(" : ", 1);
    QCOMPARE(messages, expected);
}

void TestPlantRun::firstLines()
{
    // Startup only asks and never switches: each valve asks for its state, the controller for its
    // flow and set point. The comparison is exact, so a command sent here would fail.
    QStringList expected;
    for (int i = 1; i <= 6; ++i)
        expected << QString("Plumvane.%1>vb1 IsOn ch%1").arg(i);
    QCOMPARE(rig->nodes["vb1"]->lines(), expected);
    QCOMPARE(rig->nodes["mfc1"]->lines(),
             QStringList({"Plumvane.1>mfc1 GetValue", "Plumvane.1>mfc1 GetSettingValue"}));
}

void TestPlantRun::setGas_data()
{
    // The columns are the request, the reply without its address, and the exact lines that vb1 and
    // mfc1 must receive. A refused request has both lists empty, so nothing may have moved.
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("valveLines");
    QTest::addColumn<QStringList>("mfcLines");

    QTest::newRow("SetGas Ar") << "Plumvane.CH1 SetGas Ar"
                               << "Er:Less parameters" << QStringList() << QStringList();
    QTest::newRow("SetGas Xe 10") << "Plumvane.CH1 SetGas Xe 10"
                                  << "Er:this channel cannot flow the gas [Xe]" << QStringList()
                                  << QStringList();
    // The reply repeats the number as typed, "20.0", while the controller is sent 20. Valves open
    // from the outlet back to the source: 5, then 1.
    QTest::newRow("SetGas Ar 20.0")
        << "Plumvane.CH1 SetGas Ar 20.0"
        << "Ok: 20.0"
        << QStringList{"Plumvane.5>vb1 ChOn ch5", "Plumvane.1>vb1 ChOn ch1"}
        // The controller's value goes out once, after the valves are set.
        << QStringList{"Plumvane.1>mfc1 SetRunMode 1", "Plumvane.1>mfc1 SetValue 20"};
    QTest::newRow("SetNewGas N2 5")
        << "Plumvane.CH1 SetNewGas N2 5"
        << "Ok: 5" << QStringList{"Plumvane.5>vb1 ChOn ch5", "Plumvane.2>vb1 ChOn ch2"}
        << QStringList{"Plumvane.1>mfc1 SetRunMode 1", "Plumvane.1>mfc1 SetValue 5"};
    // A flow below the controller's minimum still opens the route, but the set point becomes 0
    // with run mode 2, and the reply says 0, not 0.4.
    QTest::newRow("SetGas Ar 0.4 below the minimum")
        << "Plumvane.CH1 SetGas Ar 0.4"
        << "Ok: 0" << QStringList{"Plumvane.5>vb1 ChOn ch5", "Plumvane.1>vb1 ChOn ch1"}
        << QStringList{"Plumvane.1>mfc1 SetRunMode 2", "Plumvane.1>mfc1 SetValue 0"};
    // Zero asks for the route to be closed, so the same two valves get ChOff, unlike the row
    // above, which also ends with a flow of 0.
    QTest::newRow("SetGas Ar 0 closes")
        << "Plumvane.CH1 SetGas Ar 0"
        << "Ok: 0" << QStringList{"Plumvane.5>vb1 ChOff ch5", "Plumvane.1>vb1 ChOff ch1"}
        << QStringList{"Plumvane.1>mfc1 SetRunMode 2", "Plumvane.1>mfc1 SetValue 0"};
    QTest::newRow("SetGas Ar -5") << "Plumvane.CH1 SetGas Ar -5"
                                  << "Er:the flow must not be negative" << QStringList()
                                  << QStringList();
    // Valve 6 opens only while gas flows through valve 1; a refused route changes nothing.
    QTest::newRow("SetGas O2 5 refused")
        << "Plumvane.CH2 SetGas O2 5"
        << "Er:the valve [O2 L6] refused" << QStringList() << QStringList();
}

void TestPlantRun::setGas()
{
    QFETCH(QString, request);
    QFETCH(QString, reply);
    QFETCH(QStringList, valveLines);
    QFETCH(QStringList, mfcLines);
    // Takes away the questions from startup, so that only lines caused by this request are
    // compared.
    rig->nodes["vb1"]->clearLines();
    rig->nodes["mfc1"]->clearLines();
    // The reply comes from the address that was asked, for instance "Plumvane.CH1>term1 Ok: 5".
    const QString channel = request.section(' ', 0, 0);
    QCOMPARE(ask(request), channel + ">term1 " + reply);
    // A following request flushes every line the first one caused.
    QVERIFY(!ask("Plumvane Stat").isEmpty());
    QCOMPARE(rig->nodes["vb1"]->lines(), valveLines);
    QCOMPARE(rig->nodes["mfc1"]->lines(), mfcLines);
}

// Valves 2 (N2) and 4 (O2) are exclusive; 4 closes only while no gas flows through 6.
void TestPlantRun::exclusiveRoute_data()
{
    QTest::addColumn<bool>("sixClosed");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("valveLines");
    QTest::addColumn<QStringList>("log");
    // Valve 4 is switched off before valve 2 is switched on, so the two exclusive valves are never
    // both commanded open.
    QTest::newRow("partner closes")
        << true << "Ok: 5"
        << QStringList{"Plumvane.5>vb1 ChOn ch5", "Plumvane.4>vb1 ChOff ch4",
                       "Plumvane.2>vb1 ChOn ch2"}
        << QStringList();
    // Valve 5 was already opened when the exclusive partner refused to close, so it is switched
    // off again, and valve 2 gets no command at all.
    QTest::newRow("partner stays open")
        << false << "Er:the valve [N2 L2] refused"
        << QStringList{"Plumvane.5>vb1 ChOn ch5", "Plumvane.5>vb1 ChOff ch5"}
        << QStringList{"Not opening [N2 L2]: exclusive valve [O2 L4] did not close"};
}

void TestPlantRun::exclusiveRoute()
{
    QFETCH(bool, sixClosed);
    // The partner must be open beforehand, or there would be nothing to close.
    switchOn("ch4");
    if (sixClosed) {
        // For the normally on valve 6 an output of 1 means closed. That allows valve 4 to close.
        report("vb1", "vb1>Plumvane.6 @IsOn ch6 1");
        QVERIFY(QTest::qWaitFor([&] { return !device(5)->isOn(); }, 5000));
    }
    rig->nodes["vb1"]->clearLines();
    QFETCH(QString, reply);
    QCOMPARE(ask("Plumvane.CH1 SetNewGas N2 5"), "Plumvane.CH1>term1 " + reply);
    QVERIFY(!ask("Plumvane Stat").isEmpty());
    QTEST(rig->nodes["vb1"]->lines(), "valveLines");
    // Exactly one of the two valves is open at the end: valve 2 if the route was set, valve 4 if
    // it was refused.
    QCOMPARE(device(1)->isOn(), sixClosed);
    QCOMPARE(device(3)->isOn(), !sixClosed);
    QTEST(messageLogLines("Not opening"), "log");
}

void TestPlantRun::unknownChannelGetsNoAnswer()
{
    rig->nodes["term1"]->send("term1>Plumvane.NOPE SetGas Ar 1");
    // The channel exists here but the command does not; this too is passed over in silence.
    rig->nodes["term1"]->send("term1>Plumvane.CH1 Frobnicate");
    QVERIFY(!ask("Plumvane Stat").isEmpty());
    // The answer to Stat comes after both requests, so an error reply to either would already be
    // among these lines.
    for (const QString &line : rig->nodes["term1"]->lines())
        QVERIFY2(line.startsWith("Plumvane>term1 @Stat"), qPrintable(line));
}

void TestPlantRun::getNowGas_data()
{
    QTest::addColumn<QStringList>("openChannels");
    QTest::addColumn<QString>("flow");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");

    // Two open sources share the controller's flow equally: 20 over Ar and N2 gives 10 each.
    QTest::newRow("mixture through a controller") << QStringList{"ch1", "ch2"} << "20"
                                                  << "Plumvane.M1 GetNowGas"
                                                  << "@GetNowGas 10 Ar 10 N2";
    QTest::newRow("nothing open") << QStringList() << ""
                                  << "Plumvane.CH1 GetNowGas"
                                  << "@GetNowGas None";
    // GetGas names the gas of a closed source with amount 0, whereas GetNowGas above says None
    // when nothing is open.
    QTest::newRow("closed source") << QStringList() << ""
                                   << "Plumvane.SRC GetGas"
                                   << "@GetGas 0 Ar";
    // With no controller to give a flow, each open source counts as 1; both carry Ar, so they
    // merge into "2 Ar".
    QTest::newRow("two open sources, no controller") << QStringList{"ch1", "ch3"} << ""
                                                     << "Plumvane.PAIR GetGas"
                                                     << "@GetGas 2 Ar";
}

void TestPlantRun::getNowGas()
{
    QFETCH(QStringList, openChannels);
    QFETCH(QString, flow);
    QFETCH(QString, request);
    QFETCH(QString, reply);
    for (const QString &channel : openChannels)
        switchOn(channel);
    if (!flow.isEmpty()) {
        report("mfc1", "mfc1>System _Ev_ChangedValue " + flow);
        // The report and the request come from different nodes, so their order is not given.
        // Asking before the flow has arrived could give the answer for no flow.
        QVERIFY(QTest::qWaitFor(
            [&] { return static_cast<ControllerDevice *>(device(6))->displayedFlow() > 0; }, 5000));
    }
    QCOMPARE(ask(request), request.section(' ', 0, 0) + ">term1 " + reply);
}

void TestPlantRun::setPurge()
{
    QCOMPARE(ask("Plumvane.CH1 SetPurge"), QString("Plumvane.CH1>term1 Er:Less parameters"));
    // Gives the purge something to multiply: 10 times the factor 2 must reach mfc1 as 20.
    QCOMPARE(ask("Plumvane.CH1 SetGas Ar 10"), QString("Plumvane.CH1>term1 Ok: 10"));
    // Drops the lines of the SetGas, so the list below holds only what SetPurge sent.
    rig->nodes["mfc1"]->clearLines();
    QCOMPARE(ask("Plumvane.CH1 SetPurge 2"), QString("Plumvane.CH1>term1 Ok:"));
    QVERIFY(!ask("Plumvane Stat").isEmpty());
    QCOMPARE(rig->nodes["mfc1"]->lines(),
             QStringList({"Plumvane.1>mfc1 SetRunMode 1", "Plumvane.1>mfc1 SetValue 20"}));
    // Every controller upstream sends again, the idle one too.
    QVERIFY(rig->nodes["mfcs"]->lines().contains("Plumvane.2>mfcs.a SetValue 0"));
}

void TestPlantRun::stat()
{
    report("mfc1", "mfc1>System _Ev_ChangedSettingValue 20");
    report("mfc1", "mfc1>System _Ev_ChangedValue 19.8");
    // Both reports come from the same node, so once the later one shows in mfcPV the set point has
    // arrived as well.
    QVERIFY(QTest::qWaitFor(
        [&] { return static_cast<ControllerDevice *>(device(6))->mfcPV == 19.8; }, 5000));
    // A channel lists its route from the sources down, each controller after the valves that feed
    // it and the channel's own valve last. The text is compared exactly, so the double blank
    // counts.
    QCOMPARE(ask("Plumvane.CH1 Stat"),
             QString("Plumvane.CH1>term1 @Stat V[Ar L1,Close] V[N2 L2,Close] M[MFC1,20,19.8] "
                     "V[Ar L3,Close] M[MFC2,0,0]  V[Mix Out,Close]"));
    // Without a channel the answer covers the whole plant, valves first and then controllers, in
    // the order of their numbers. Valve 6 shows Open without having reported anything.
    QCOMPARE(ask("Plumvane Stat"),
             QString("Plumvane>term1 @Stat V[Ar L1,Close] V[N2 L2,Close] V[Ar L3,Close] "
                     "V[O2 L4,Close] V[Mix Out,Close] V[O2 L6,Open] M[MFC1,20,19.8] M[MFC2,0,0] "
                     "M[     ,0,0]"));
}

// A new flow changes no valve, yet the diagram labels it: it must repaint.
void TestPlantRun::diagramFollowsFlows()
{
    // With only valve 1 open the gas is Ar, which the text "7 Ar" at the end needs.
    switchOn("ch1");
    auto *mfc1 = static_cast<ControllerDevice *>(device(6));
    QVERIFY(QTest::qWaitForWindowExposed(rig->body));
    // Lets the paints due from showing the window and switching the valve happen before counting
    // starts; they would otherwise hide a missing repaint.
    QCoreApplication::processEvents();
    PaintCounter counter;
    rig->body->canvas()->installEventFilter(&counter);
    report("mfc1", "mfc1>System _Ev_ChangedValue 7");
    QVERIFY(QTest::qWaitFor([&] { return mfc1->displayedFlow() == 7; }, 5000));
    QTRY_VERIFY_WITH_TIMEOUT(counter.paints > 0, 5000);
    QCOMPARE(mfc1->nowGasText(), QString("7 Ar"));
}

void TestPlantRun::isBusyAndMinFlow()
{
    QCOMPARE(ask("Plumvane IsBusy"), QString("Plumvane>term1 @IsBusy 0"));
    QCOMPARE(ask("Plumvane.CH1 IsBusy"), QString("Plumvane.CH1>term1 @IsBusy 0"));
    // CH1 lies behind controllers 1 and 2 and answers 5, the minimum of controller 2, although M1
    // alone answers 2.
    QCOMPARE(ask("Plumvane.CH1 GetMinFlow"), QString("Plumvane.CH1>term1 @GetMinFlow 5"));
    QCOMPARE(ask("Plumvane.M1 GetMinFlow"), QString("Plumvane.M1>term1 @GetMinFlow 2"));
}

void TestPlantRun::dataLog()
{
    switchOn("ch1");
    report("mfc1", "mfc1>System _Ev_ChangedValue 1250000");
    // Flows are written in short form, so 1250000 appears as 1.25e+06. Waiting for that text makes
    // sure the last line has the new value.
    QVERIFY(QTest::qWaitFor([&] { return readFile(dataLogName()).contains("1.25e+06"); }, 5000));
    const QStringList lines = readFile(dataLogName()).split('\n', Qt::SkipEmptyParts);
    // Controllers come before valves, and the one with the blank name keeps its column.
    QCOMPARE(lines.first(),
             QString("#Time\tMFC1\tMFC2\t     \tAr L1\tN2 L2\tAr L3\tO2 L4\tMix Out\tO2 L6"));
    // Seconds, nine values each ended by a tab (three controllers and six valves), then the
    // readable time after "# ".
    const QRegularExpression data(
        "^(\\d+)\\t([^\\t]+\\t){9}# \\d\\d/\\d\\d/\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\.\\d+$");
    for (const QString &line : lines.mid(1))
        QVERIFY2(data.match(line).hasMatch(), qPrintable(line));
    // The first data line is the state at startup, where only the normally on valve 6 is 1.
    QCOMPARE(lines.at(1).section('\t', 1, 9), QString("0\t0\t0\t0\t0\t0\t0\t0\t1"));
    QCOMPARE(lines.last().section('\t', 1, 9), QString("1.25e+06\t0\t0\t1\t0\t0\t0\t0\t1"));
    const qint64 seconds = lines.last().section('\t', 0, 0).toLongLong();
    QVERIFY(qAbs(seconds - QDateTime::currentSecsSinceEpoch()) < 60);

    // A later start on the same day adds data lines only.
    const qsizetype before = lines.size();
    // The old window goes before the new one is made, so two never run side by side under the same
    // name on the server.
    delete rig->body;
    rig->body = new Body;
    // Counts line ends, so a line that is only half written does not satisfy the wait. The new
    // window adds one line for its starting state.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(dataLogName()).count('\n'), before + 1, 5000);
    const QStringList after = readFile(dataLogName()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(after.size(), before + 1);
    // The existing file already has its header, so a second start must not write another.
    QCOMPARE(after.filter("#Time").size(), 1);
}

void TestPlantRun::stopAll()
{
    // One valve is open so that the button has something to close; the others must get their
    // command all the same.
    switchOn("ch2");
    rig->nodes["vb1"]->clearLines();
    rig->body->findChild<QPushButton *>("StopAll")->click();
    QVERIFY(!ask("Plumvane Stat").isEmpty());
    QStringList expected;
    for (int i = 1; i <= 5; ++i)
        expected << QString("Plumvane.%1>vb1 ChOff ch%1").arg(i);
    // Closing the normally on valve means switching its output on.
    expected << "Plumvane.6>vb1 ChOn ch6";
    QCOMPARE(rig->nodes["vb1"]->lines(), expected);
    // The lines of mfcs were not cleared and still include the questions from startup, so only the
    // presence of these two is checked.
    QVERIFY(rig->nodes["mfcs"]->lines().contains("Plumvane.2>mfcs.a SetValue 0"));
    QVERIFY(rig->nodes["mfcs"]->lines().contains("Plumvane.3>mfcs.b SetRunMode 2"));
}

void TestPlantRun::onlyListedClientsCommand_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("valveLines");
    // The refusal names the sender in full, including its sub-address, as in "term1.7".
    const QString refused = "Er:node [%1] may not command this plant";
    QTest::newRow("term1 SetGas") << "term1"
                                  << "Plumvane.CH1 SetGas Ar 20" << refused.arg("term1") << false;
    QTest::newRow("term1.7 SetNewGas")
        << "term1.7"
        << "Plumvane.CH1 SetNewGas N2 5" << refused.arg("term1.7") << false;
    QTest::newRow("term1 SetPurge") << "term1"
                                    << "Plumvane.CH1 SetPurge 2" << refused.arg("term1") << false;
    // The client list guards commands only; a question from an unlisted node is answered as usual.
    QTest::newRow("term1 GetGas") << "term1"
                                  << "Plumvane.SRC GetGas"
                                  << "@GetGas 0 Ar" << false;
    // The list names term2, and that covers its sub-addresses too, so term2.7 may set a gas.
    QTest::newRow("term2.7 SetGas") << "term2.7"
                                    << "Plumvane.CH1 SetGas Ar 20"
                                    << "Ok: 20" << true;
}

void TestPlantRun::onlyListedClientsCommand()
{
    QFETCH(QString, sender);
    QFETCH(QString, request);
    QFETCH(QString, reply);
    QFETCH(bool, valveLines);
    // The connected node is the part before the dot, while the line itself carries the full
    // sender: "term2.7" is sent by term2.
    TestNode *client = rig->nodes[sender.section('.', 0, 0)];
    rig->nodes["vb1"]->clearLines();
    const QString channel = request.section(' ', 0, 0);
    QCOMPARE(client->ask(sender + ">" + request), channel + ">" + sender + " " + reply);
    // Flushes the lines to vb1 before they are checked. It comes from term1, which is not listed,
    // but Stat is open to it.
    QVERIFY(!ask("Plumvane Stat").isEmpty());
    QCOMPARE(!rig->nodes["vb1"]->lines().isEmpty(), valveLines);
    const bool logged =
        readFile("log.log").contains(QString("Refused %1 from [%2]: not in KAVIX_CLIENTS")
                                         .arg(request.section(' ', 1, 1), sender));
    // A refusal must be logged, and a request that was answered must not leave such a line.
    QCOMPARE(logged, reply.startsWith("Er:node"));
}

QTEST_MAIN(TestPlantRun)
#include "tst_plant.moc"
