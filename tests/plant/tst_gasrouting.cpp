/*
 * Checks what a plant answers to channel requests such as SetGas, SetPurge and Stat, and which
 * lines it sends to valves and controllers. Most tests build a LinkFixture and a RoutingPlant on
 * it, prepare valves and conditions, call startPlant() to connect and drop the start-up lines,
 * then send a request and compare the reply and the recorded lines. The order matters: lines
 * recorded before the log is cleared do not count, so what remains was caused by the request. The
 * last test works without a link, directly on a large network.
 */
#include <QTest>

#include "plant/controllerdevice.h"
#include "plant/valvedevice.h"
#include "plant/cond.h"
#include "plant/gasrouting.h"
#include "linkfixture.h"
#include "testplant.h"

namespace {

// CH1: V1 (Ar, also channel SRC) and V2 (N2) feed MFC1, which feeds V3.
// CH2: V4 and V5, both Ar, feed the junction J.
// CH3: source S (cf 1.5) feeds MFCb (min 8.2), which feeds MFCa (min 8.3), which feeds C.
// CH4: source P feeds MFC2, which feeds V16 and V17 in parallel, which feed K.
struct RoutingPlant
{
    // The plant is built on the fixture's link, so the fixture has to be declared first.
    explicit RoutingPlant(LinkFixture &link) : devices(link.link())
    {
        // The last number is the position that orders devices side by side: V1 at 10 comes before
        // V2 at 20, both in status texts and when a route is chosen.
        v1 = devices.valve("1", "Ar", "L1", 10);
        v2 = devices.valve("2", "N2", "L2", 20);
        m1 = devices.mfc("5", "MFC1", 15, 1.0, 10);
        v3 = devices.valve("3", "Mix", "Out", 30);
        TestPlant::feed(v1, m1);
        TestPlant::feed(v2, m1);
        TestPlant::feed(m1, v3);
        // A channel is tied to the device at its downstream end, and requests work upstream from
        // there. V1 is thus part of CH1 and also the end of its own channel SRC.
        TestPlant::channel(v3, "CH1");
        TestPlant::channel(v1, "SRC");

        v4 = devices.valve("4", "Ar", "L4", 10);
        v5 = devices.valve("7", "Ar", "L5", 20);
        Device *j = devices.node("9", "Ar", 30);
        TestPlant::feed(v4, j);
        TestPlant::feed(v5, j);
        TestPlant::channel(j, "CH2");

        Device *s = devices.node("20", "Ar", 0, 1.5);
        mb = devices.mfc("21", "MFCb", 0, 1.0, 8.2);
        ma = devices.mfc("22", "MFCa", 0, 1.0, 8.3);
        Device *c = devices.node("23", "Ar");
        TestPlant::feed(s, mb);
        TestPlant::feed(mb, ma);
        TestPlant::feed(ma, c);
        TestPlant::channel(c, "CH3");

        Device *p = devices.node("30", "Ar");
        m2 = devices.mfc("6", "MFC2");
        ValveDevice *v16 = devices.valve("16", "Ar", "L16", 10);
        ValveDevice *v17 = devices.valve("17", "Ar", "L17", 20);
        Device *k = devices.node("31", "Ar");
        TestPlant::feed(p, m2);
        TestPlant::feed(m2, v16);
        TestPlant::feed(m2, v17);
        TestPlant::feed(v16, k);
        TestPlant::feed(v17, k);
        TestPlant::channel(k, "CH4");
    }

    // Valves first, then the controllers, as their lines go out on ready().
    static constexpr int firstLines = 7 * 2 + 4 * 4;

    TestPlant devices;
    ValveDevice *v1, *v2, *v3, *v4, *v5;
    ControllerDevice *m1, *ma, *mb, *m2;
};

bool startPlant(LinkFixture &link)
{
    // The 30 lines are two for each of the seven valves and four for each of the four controllers.
    // A device added to RoutingPlant changes the sum, and firstLines must follow, or start-up
    // lines slip past the clearing below and into a test's results.
    if (!link.start() || !link.waitForLines(RoutingPlant::firstLines))
        return false;
    link.clearLines();
    return true;
}

QStringList linesWith(const LinkFixture &link, const QStringList &words)
{
    QStringList found;
    for (const QString &line : link.lines()) {
        for (const QString &word : words) {
            if (line.contains(word)) {
                found << line;
                // Leaving the inner loop takes a line once even if several words match. The lines
                // stay in the order they were recorded.
                break;
            }
        }
    }
    return found;
}

// Whether a request got any answer, judged by a later request that surely does.
bool answered(LinkFixture &link, const QString &request)
{
    const qsizetype before = link.lines().size();
    link.send(request);
    link.ask("t>Plumvane.CH2 IsBusy");
    // ask() waits for the IsBusy reply, so by then an answer to the earlier request would be
    // recorded too. A growth of exactly one line means that the request caused none of its own.
    return link.lines().size() - before > 1;
}

} // namespace

class TestGasRouting : public QObject
{
    Q_OBJECT

private slots:
    void setGas_data();
    void setGas();
    void refusingValve_data();
    void refusingValve();
    void oneSetValue_data();
    void oneSetValue();
    void nowGas_data();
    void nowGas();
    void setPurge_data();
    void setPurge();
    void stat_data();
    void stat();
    void minFlowAndBusy_data();
    void minFlowAndBusy();
    void unaddressed_data();
    void unaddressed();
    void linesThatPartAndMeet();
};

// Valves 1, 2 and 3 start open.
void TestGasRouting::setGas_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("switched");
    const QString on1 = "Plumvane.1>VB ChOn ch1", on3 = "Plumvane.3>VB ChOn ch3";
    const QString off1 = "Plumvane.1>VB ChOff ch1", off3 = "Plumvane.3>VB ChOff ch3";
    // Valves are set from the channel's end upstream, V3 before V1, and ChOn goes out although
    // both are open already. V2 is not on the route of Ar and gets nothing. The reply repeats the
    // number as written, 20.0 and not 20.
    QTest::newRow("Ar 20.0") << "t>Plumvane.CH1 SetGas Ar 20.0"
                             << "Plumvane.CH1>t Ok: 20.0" << QStringList{on3, on1};
    QTest::newRow("SetNewGas N2 5")
        << "t>Plumvane.CH1 SetNewGas N2 5"
        << "Plumvane.CH1>t Ok: 5" << QStringList{on3, "Plumvane.2>VB ChOn ch2"};
    // A flow of 0 closes the route's valves, in the same order as opening.
    QTest::newRow("Ar 0") << "t>Plumvane.CH1 SetGas Ar 0"
                          << "Plumvane.CH1>t Ok: 0" << QStringList{off3, off1};
    QTest::newRow("Ar abc") << "t>Plumvane.CH1 SetGas Ar abc"
                            << "Plumvane.CH1>t Er:bad number [abc]" << QStringList{};
    // Parameters beyond the second are ignored, and the reply goes to the sender's full address,
    // sub name included.
    QTest::newRow("Ar 20 extra") << "u.x>Plumvane.CH1 SetGas Ar 20 9"
                                 << "Plumvane.CH1>u.x Ok: 20" << QStringList{on3, on1};
    QTest::newRow("Ar") << "t>Plumvane.CH1 SetGas Ar"
                        << "Plumvane.CH1>t Er:Less parameters" << QStringList{};
    QTest::newRow("Xe 10") << "t>Plumvane.CH1 SetGas Xe 10"
                           << "Plumvane.CH1>t Er:this channel cannot flow the gas [Xe]"
                           << QStringList{};
    QTest::newRow("Ar -5") << "t>Plumvane.CH1 SetGas Ar -5"
                           << "Plumvane.CH1>t Er:the flow must not be negative" << QStringList{};
    QTest::newRow("SetNewGas N2 -0.5")
        << "t>Plumvane.CH1 SetNewGas N2 -0.5"
        << "Plumvane.CH1>t Er:the flow must not be negative" << QStringList{};
    // The check has no tolerance: even a tiny negative flow is refused.
    QTest::newRow("Ar -1e-9") << "t>Plumvane.CH1 SetGas Ar -1e-9"
                              << "Plumvane.CH1>t Er:the flow must not be negative" << QStringList{};
    // Minus zero is not less than zero, so it passes the check for negative flows and closes the
    // route like 0.
    QTest::newRow("Ar -0 closes") << "t>Plumvane.CH1 SetGas Ar -0"
                                  << "Plumvane.CH1>t Ok: -0" << QStringList{off3, off1};
    // V4 and V5 could both supply Ar; only the first by position, V4, is opened.
    QTest::newRow("parallel Ar") << "t>Plumvane.CH2 SetGas Ar 10"
                                 << "Plumvane.CH2>t Ok: 10"
                                 << QStringList{"Plumvane.4>VB ChOn ch4"};
    // The request is granted with a reduced flow, and the reply names the flow set, 8.3, not the
    // 8.4 asked for. CH3 contains no valve, so nothing is switched.
    QTest::newRow("limited by a controller") << "t>Plumvane.CH3 SetGas Ar 8.4"
                                             << "Plumvane.CH3>t Ok: 8.3" << QStringList{};
}

void TestGasRouting::setGas()
{
    QFETCH(QString, request);
    LinkFixture link;
    RoutingPlant plant(link);
    for (ValveDevice *v : {plant.v1, plant.v2, plant.v3})
        v->vOpen(true);
    QVERIFY(startPlant(link));
    QTEST(link.ask(request), "reply");
    QTEST(linesWith(link, {" ChOn ", " ChOff "}), "switched");
    QFETCH(QString, reply);
    // A refused request must leave no trace: no run mode, no value and no status event may go out.
    if (reply.contains(" Er:"))
        QCOMPARE(linesWith(link, {" SetRunMode ", " SetValue ", "_EvNewStat"}), QStringList());
}

void TestGasRouting::refusingValve_data()
{
    QTest::addColumn<bool>("sourceRefuses");
    QTest::addColumn<bool>("outletRefuses");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("switched");
    QTest::addColumn<QStringList>("values");
    const QString on1 = "Plumvane.1>VB ChOn ch1", on3 = "Plumvane.3>VB ChOn ch3";
    QTest::newRow("none") << false << false << "Plumvane.CH1>t Ok: 20" << QStringList{on3, on1}
                          << QStringList{"Plumvane.5>MB.c5 SetValue 20"};
    // V3 opens first; when V1 then refuses, V3 is closed again, which gives the pair of lines.
    QTest::newRow("source") << true << false << "Plumvane.CH1>t Er:the valve [Ar L1] refused"
                            << QStringList{on3, "Plumvane.3>VB ChOff ch3"} << QStringList{};
    // V3 is asked first, so its refusal is the one reported, and V1 is not tried: no ChOn goes out
    // at all.
    QTest::newRow("both") << true << true << "Plumvane.CH1>t Er:the valve [Mix Out] refused"
                          << QStringList{} << QStringList{};
}

// A refused route changes nothing: the valves it opened close again, and the
// controller behind them is given no value that a later opening would burst.
void TestGasRouting::refusingValve()
{
    QFETCH(bool, sourceRefuses);
    QFETCH(bool, outletRefuses);
    LinkFixture link;
    RoutingPlant plant(link);
    // The condition asks for flow through V2, which stays closed here, so a valve that depends on
    // it refuses to open.
    Cond n2Flowing(plant.v2, true);
    if (sourceRefuses)
        plant.v1->condToOpen << CondGroup{&n2Flowing};
    if (outletRefuses)
        plant.v3->condToOpen << CondGroup{&n2Flowing};
    QVERIFY(startPlant(link));
    QTEST(link.ask("t>Plumvane.CH1 SetGas Ar 20"), "reply");
    QFETCH(QString, reply);
    const bool refused = reply.contains(" Er:");
    // Both valves must end up in the same state: open if the route was set, closed if any part of
    // it refused.
    QCOMPARE(plant.v1->isOn(), !refused);
    QCOMPARE(plant.v3->isOn(), !refused);
    QTEST(linesWith(link, {" ChOn ", " ChOff "}), "switched");
    QTEST(linesWith(link, {" SetValue "}), "values");
}

void TestGasRouting::oneSetValue_data()
{
    QTest::addColumn<bool>("wasSet");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("values");
    // Ar has cf 2 against the controller's 1: a value sent before the valve
    // is open goes out with the factor 1 and over-sets the controller.
    QTest::newRow("Ar 20") << false << "t>Plumvane.CH1 SetGas Ar 20"
                           << QStringList{"Plumvane.5>MB.c5 SetValue 20"};
    // A set point from before does not change the result. 20 Ar divided by its cf of 2 and
    // multiplied by the purge magnification of 2 gives 20; with the factor 1 it would be 40.
    QTest::newRow("Ar 20 after 10")
        << true << "t>Plumvane.CH1 SetGas Ar 20" << QStringList{"Plumvane.5>MB.c5 SetValue 20"};
    // N2 comes in with cf 1, so only the purge magnification counts: 12 * 2 = 24.
    QTest::newRow("N2 12 after 10")
        << true << "t>Plumvane.CH1 SetNewGas N2 12" << QStringList{"Plumvane.5>MB.c5 SetValue 24"};
}

// The controller is given its value once, after the route's valves are set,
// with the factor of the gas that reaches it and the purge magnification.
void TestGasRouting::oneSetValue()
{
    QFETCH(bool, wasSet);
    LinkFixture link;
    RoutingPlant plant(link);
    plant.v1->cf = 2.0;
    plant.m1->setPurge(2);
    QVERIFY(startPlant(link));
    if (wasSet) {
        plant.m1->applySetPoint("10");
        // Setting the value sends two lines. Both must have arrived before the log is cleared, or
        // a late one would be counted with those of the request.
        QVERIFY(link.waitForLines(2));
        link.clearLines();
    }
    QFETCH(QString, request);
    QVERIFY(link.ask(request).contains(" Ok: "));
    QTEST(linesWith(link, {" SetValue "}), "values");
}

void TestGasRouting::nowGas_data()
{
    QTest::addColumn<QList<int>>("open");
    QTest::addColumn<QString>("flow");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");
    // The controller's reading of 20 is shared evenly by the two open sources, 10 each. V3 at the
    // end of the channel is closed, which does not change the answer.
    QTest::newRow("through controller") << QList<int>{1, 2} << "20"
                                        << "t>Plumvane.CH1 GetNowGas"
                                        << "Plumvane.CH1>t @GetNowGas 10 Ar 10 N2";
    QTest::newRow("GetGas") << QList<int>{1, 2} << "20"
                            << "t>Plumvane.CH1 GetGas"
                            << "Plumvane.CH1>t @GetGas 10 Ar 10 N2";
    // The only open source gets the whole reading.
    QTest::newRow("one source on") << QList<int>{1} << "20"
                                   << "t>Plumvane.CH1 GetNowGas"
                                   << "Plumvane.CH1>t @GetNowGas 20 Ar";
    // With every source behind the controller closed the answer is None, whereas a channel that
    // ends at a closed source names its gas with 0, as the SRC row shows.
    QTest::newRow("sources off") << QList<int>{} << "20"
                                 << "t>Plumvane.CH1 GetNowGas"
                                 << "Plumvane.CH1>t @GetNowGas None";
    QTest::newRow("closed source") << QList<int>{} << ""
                                   << "t>Plumvane.SRC GetNowGas"
                                   << "Plumvane.SRC>t @GetNowGas 0 Ar";
    // Without a controller each open source counts as 1, and sources of the same gas are added up:
    // 1 + 1 = 2 Ar.
    QTest::newRow("no controller") << QList<int>{4, 5} << ""
                                   << "t>Plumvane.CH2 GetNowGas"
                                   << "Plumvane.CH2>t @GetNowGas 2 Ar";
}

void TestGasRouting::nowGas()
{
    QFETCH(QList<int>, open);
    QFETCH(QString, flow);
    LinkFixture link;
    RoutingPlant plant(link);
    // The null entry at 0 makes the index equal to the number in V1 to V5. These are not device
    // numbers: V5 is device 7.
    const QList<ValveDevice *> valves{nullptr, plant.v1, plant.v2, plant.v3, plant.v4, plant.v5};
    for (int i : open)
        valves.at(i)->vOpen(true);
    QVERIFY(startPlant(link));
    // An empty flow marks the rows in which no controller reading plays a part. Otherwise the line
    // stands in for the answer of controller 5.
    if (!flow.isEmpty())
        link.send("MB.c5>Plumvane.5 @GetValue " + flow);
    QFETCH(QString, request);
    QTEST(link.ask(request), "reply");
}

void TestGasRouting::setPurge_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("no parameter") << "t>Plumvane.CH1 SetPurge"
                                  << "Plumvane.CH1>t Er:Less parameters" << QStringList{};
    // The set point of 10 is magnified to 20 and sent again at once.
    QTest::newRow("2") << "t>Plumvane.CH1 SetPurge 2"
                       << "Plumvane.CH1>t Ok:" << QStringList{"Plumvane.5>MB.c5 SetValue 20"};
    QTest::newRow("-2") << "t>Plumvane.CH1 SetPurge -2"
                        << "Plumvane.CH1>t Er:the magnification must not be negative"
                        << QStringList{};
    QTest::newRow("-0.1") << "t>Plumvane.CH1 SetPurge -0.1"
                          << "Plumvane.CH1>t Er:the magnification must not be negative"
                          << QStringList{};
    // MFC2 lies on both paths up from K, through V16 and through V17, so it is reached twice and
    // sends twice. The magnification is set, not multiplied again, so both lines say 20 and not
    // 40.
    QTest::newRow("2 on two paths")
        << "t>Plumvane.CH4 SetPurge 2"
        << "Plumvane.CH4>t Ok:"
        << QStringList{"Plumvane.6>MB.c6 SetValue 20", "Plumvane.6>MB.c6 SetValue 20"};
}

void TestGasRouting::setPurge()
{
    QFETCH(QString, request);
    LinkFixture link;
    RoutingPlant plant(link);
    QVERIFY(startPlant(link));
    // The controllers need a set point first, or there would be nothing to magnify. Each one sends
    // two lines, hence the four awaited below.
    plant.m1->applySetPoint("10");
    plant.m2->applySetPoint("10");
    QVERIFY(link.waitForLines(4));
    link.clearLines();
    QTEST(link.ask(request), "reply");
    QTEST(linesWith(link, {"SetValue"}), "values");
    QFETCH(QString, reply);
    // A refused magnification must not be stored either, or it would act on the next value set.
    if (reply.contains(" Er:"))
        QCOMPARE(plant.m1->purgeMag, 1.0);
}

void TestGasRouting::stat_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");
    // Devices are listed from the sources down. A controller shows its set value and then its
    // measured one, 20 and 19.8, as the two lines sent in stat() report them.
    QTest::newRow("CH1") << "t>Plumvane.CH1 Stat"
                         << "Plumvane.CH1>t @Stat V[Ar L1,Open] V[N2 L2,Close] M[MFC1,20,19.8] "
                            "V[Mix Out,Close]";
    // J is neither valve nor controller and adds an empty text. Parts are joined by blanks, so one
    // blank is left at the end, and the comparison is exact.
    QTest::newRow("plain node last") << "t>Plumvane.CH2 Stat"
                                     << "Plumvane.CH2>t @Stat V[Ar L4,Close] V[Ar L5,Close] ";
    // Each path is written out in full, so the shared MFC2 appears twice. The plain node P leaves
    // an empty part before each controller, which gives the leading blank and the double one in
    // the middle; K leaves the last.
    QTest::newRow("two paths") << "t>Plumvane.CH4 Stat"
                               << "Plumvane.CH4>t @Stat  M[MFC2,0,0] V[Ar L16,Close]  "
                                  "M[MFC2,0,0] V[Ar L17,Close] ";
}

void TestGasRouting::stat()
{
    LinkFixture link;
    RoutingPlant plant(link);
    plant.v1->vOpen(true);
    QVERIFY(startPlant(link));
    link.send("MB.c5>Plumvane.5 @GetSettingValue 20");
    link.send("MB.c5>Plumvane.5 _ChangedValue 19.8");
    QFETCH(QString, request);
    QTEST(link.ask(request), "reply");
}

void TestGasRouting::minFlowAndBusy_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");
    QTest::newRow("GetMinFlow, one controller") << "t>Plumvane.CH1 GetMinFlow"
                                                << "Plumvane.CH1>t @GetMinFlow 10";
    // In display units MFCb's 8.2 counts with the source's cf of 1.5, giving 12.3, which beats
    // MFCa's 8.3. The factor is not applied to MFCa as well: that would give 12.45.
    QTest::newRow("GetMinFlow, largest in display units") << "t>Plumvane.CH3 GetMinFlow"
                                                          << "Plumvane.CH3>t @GetMinFlow 12.3";
    // A channel without a controller has no minimum and answers 0.
    QTest::newRow("GetMinFlow, no controller") << "t>Plumvane.CH2 GetMinFlow"
                                               << "Plumvane.CH2>t @GetMinFlow 0";
    QTest::newRow("IsBusy") << "t>Plumvane.CH1 IsBusy"
                            << "Plumvane.CH1>t @IsBusy 0";
}

void TestGasRouting::minFlowAndBusy()
{
    LinkFixture link;
    RoutingPlant plant(link);
    QVERIFY(startPlant(link));
    QFETCH(QString, request);
    QTEST(link.ask(request), "reply");
}

void TestGasRouting::unaddressed_data()
{
    QTest::addColumn<QString>("request");
    for (const char *cmd :
         {"SetGas Ar 1", "SetPurge 2", "GetNowGas", "Stat", "GetMinFlow", "IsBusy"}) {
        QTest::newRow(QByteArray("node itself: ") + cmd)
            << QStringLiteral("t>Plumvane %1").arg(cmd);
        // Channel names are case sensitive, so ch1 is not CH1. Such a request gets no reply at
        // all, not even an error.
        QTest::newRow(QByteArray("unknown channel: ") + cmd)
            << QStringLiteral("t>Plumvane.ch1 %1").arg(cmd);
    }
}

void TestGasRouting::unaddressed()
{
    LinkFixture link;
    RoutingPlant plant(link);
    QVERIFY(startPlant(link));
    QFETCH(QString, request);
    QVERIFY(!answered(link, request));
    // Silence alone is not enough: the SetGas row must not have opened the valve either.
    QVERIFY(!plant.v1->isOn());
}

// Forty stages of two devices, each fed by both of the stage before: 2^40
// paths down to the last. Walking them one by one never ended.
void TestGasRouting::linesThatPartAndMeet()
{
    TestPlant plant;
    QList<Device *> stage{plant.node("1", "Ar"), plant.node("2", "Ar")};
    int number = 3;
    for (int i = 0; i < 40; ++i) {
        QList<Device *> next{plant.node(QString::number(number++), "Mix"),
                             plant.node(QString::number(number++), "Mix")};
        // Every device of a stage is fed by both of the stage before, so the number of paths
        // doubles with each stage: 2 after the first, 2^40 after the last.
        for (Device *to : next)
            for (Device *from : stage)
                TestPlant::feed(from, to);
        stage = next;
    }
    Device *last = stage.first();
    QVERIFY(last->isFlowing());
    // Each path brings its share, as before: one per path.
    QCOMPARE(last->nowGasText(), QStringLiteral("1.09951e+12 Ar"));
    QList<Device *> path;
    QVERIFY(findGasPath("Ar", last, path));
    // One device from each of the forty stages and one source: 41.
    QCOMPARE(path.size(), 41);
    // Emptied so that the check at the end shows whether the failed search left anything behind.
    path.clear();
    // No device carries Xe, so the search meets nothing but dead ends. It ends in reasonable time
    // only if a device already found useless is not searched again for each path that leads to it.
    QVERIFY(!findGasPath("Xe", last, path));
    QVERIFY(path.isEmpty());
}

QTEST_GUILESS_MAIN(TestGasRouting)
#include "tst_gasrouting.moc"
