/*
 * A test gives a SensorState a value, then look() hands it to SensorTrips, which latches a trip
 * whose condition holds and returns what it closes; reset() or resetRequest() releases the latch.
 * A value alone trips nothing until look() follows it. Valves and sensors are addressed by their
 * index in the configuration, while TRIP lines use the valves' own numbers. init() builds trips
 * and states anew before each test and data row, so no latch carries over.
 */
#include <QtTest>

#include "../alarms/fakeclock.h"
#include "sensorfixture.h"
#include "sensors/sensorstate.h"
#include "sensors/sensortrips.h"

// Trips: what closes and in which order, the latch that keeps valves shut,
// and who may reset it when.
class TestSensorTrips : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tripClosesInStopAllOrder();
    void latchedUntilClearedAndReset();
    void resetRequests_data();
    void resetRequests();
    void eachConditionTrips_data();
    void eachConditionTrips();

private:
    QList<SensorTrips::Fired> look(int sensor);
    QList<const SensorState *> states() const;

    SensorFixture f;
    FakeClock clock;
    std::unique_ptr<SensorTrips> trips;
    std::vector<std::unique_ptr<SensorState>> sensors;
};

void TestSensorTrips::init()
{
    f.read(SensorFixture::valves() + "SENSOR GD1 gd gas ppm - - 25 50 1 1 1 1\n"
                                     "SENSOR EXH ex switch - - - - - 1 1 1 1\n"
                                     "TRIP GD1 HH 3 1 4\n"
                                     "TRIP EXH BAD 2\n");
    trips = std::make_unique<SensorTrips>(f.sensors);
    sensors.clear();
    // The states keep the order of the SENSOR lines, so index 0 is GD1 and 1 is EXH, as look()
    // needs to pair a state with its trips.
    for (const SensorDescription::Sensor &s : f.sensors.sensors())
        sensors.push_back(std::make_unique<SensorState>(s, &clock));
    // EXH starts out GOOD, while GD1 has no value until a test gives it one.
    sensors[1]->takeValue(1);
}

QList<SensorTrips::Fired> TestSensorTrips::look(int sensor)
{
    // The callback turns a valve's index into its name for the journal, such as 1 into "O2 L4".
    return trips->look(sensor, *sensors[sensor], [this](int valve) {
        return f.plant.devices()[valve].gasText + ' ' + f.plant.devices()[valve].dispName;
    });
}

QList<const SensorState *> TestSensorTrips::states() const
{
    // The pointers are borrowed: sensors owns the states, and the next init() destroys them.
    QList<const SensorState *> list;
    for (const auto &s : sensors)
        list << s.get();
    return list;
}

void TestSensorTrips::tripClosesInStopAllOrder()
{
    // 30 is past H at 25 but short of HH at 50, the condition on the TRIP line.
    sensors[0]->takeValue(30);
    QVERIFY(look(0).isEmpty());
    sensors[0]->takeValue(50);
    const QList<SensorTrips::Fired> fired = look(0);
    QCOMPARE(fired.size(), 1);
    // The VALVE lines name 2, 4, 1, 3: Stop All meets 4, then 1, then 3.
    QCOMPARE(fired[0].valves, (QList<int>{1, 2, 3}));
    QCOMPARE(fired[0].journal, QStringLiteral("Trip: [GD1] HH: closed O2 L4, N2 L1, N2 L3"));
    // Once latched, looking again closes nothing more.
    sensors[0]->takeValue(60);
    QVERIFY(look(0).isEmpty());
    // Index 2 is L1, which the trip holds. Index 0 is L2, which GD1's TRIP line does not name, so
    // its refusal is empty and it may open.
    QCOMPARE(trips->openRefusal(2), QStringLiteral("Er:tripped by [GD1]"));
    QCOMPARE(trips->openRefusal(0), QString());
}

void TestSensorTrips::latchedUntilClearedAndReset()
{
    sensors[0]->takeValue(55);
    look(0);
    QString journal;
    // A reset is refused while the condition holds, and then writes nothing to the journal.
    QCOMPARE(trips->reset("GD1", states(), "alice", &journal),
             QStringLiteral("Er:[GD1] is still HH"));
    QVERIFY(journal.isEmpty());
    // Cleared, but nothing undoes the trip by itself.
    sensors[0]->takeValue(0);
    QVERIFY(look(0).isEmpty());
    // A whole day passes to show that the latch does not run out with time.
    clock.advanceSecs(24 * 3600);
    QVERIFY(trips->tripped(0));
    QCOMPARE(trips->openRefusal(3), QStringLiteral("Er:tripped by [GD1]"));
    QCOMPARE(trips->reset("GD1", states(), "alice", &journal), QStringLiteral("Ok:"));
    QCOMPARE(journal, QStringLiteral("Trip reset: [GD1] by alice"));
    QVERIFY(!trips->tripped(0));
    QCOMPARE(trips->openRefusal(3), QString());
    // It fires again when the gas comes back.
    sensors[0]->takeValue(51);
    QCOMPARE(look(0).size(), 1);
}

void TestSensorTrips::resetRequests_data()
{
    QTest::addColumn<QStringList>("params");
    // Tells whether EXH reads 1 again before the reset is asked for.
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QString>("answer");
    QTest::newRow("cleared") << QStringList{"EXH"} << true << QStringLiteral("Ok:");
    QTest::newRow("still bad") << QStringList{"EXH"} << false
                               << QStringLiteral("Er:[EXH] is still BAD");
    QTest::newRow("not tripped") << QStringList{"GD1"} << true
                                 << QStringLiteral("Er:[GD1] is not tripped");
    QTest::newRow("unknown") << QStringList{"GD9"} << true << QStringLiteral("Er:no sensor [GD9]");
    QTest::newRow("no sensor") << QStringList{} << true
                               << QStringLiteral("Er:ResetTrip takes a SENSOR");
    // EXH alone could be reset here, but a request naming two sensors is refused whole.
    QTest::newRow("two sensors") << QStringList{"EXH", "GD1"} << true
                                 << QStringLiteral("Er:ResetTrip takes a SENSOR");
}

void TestSensorTrips::resetRequests()
{
    QFETCH(QStringList, params);
    QFETCH(bool, cleared);
    QFETCH(QString, answer);
    // Every row starts with EXH tripped, so a refused request can be seen to leave its latch in
    // place.
    sensors[1]->takeValue(0);
    QCOMPARE(look(1).size(), 1);
    if (cleared)
        sensors[1]->takeValue(1);
    QString journal;
    QCOMPARE(trips->resetRequest(params, states(), "term1.a", &journal), answer);
    const bool reset = answer == QLatin1String("Ok:");
    QCOMPARE(journal, reset ? QStringLiteral("Trip reset: [EXH] by term1.a") : QString());
    // Index 0 is L2, the valve that EXH closed: it may open again exactly when the answer was
    // "Ok:".
    QCOMPARE(trips->openRefusal(0).isEmpty(), reset);
}

void TestSensorTrips::eachConditionTrips_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<bool>("answering");
    QTest::newRow("HH") << "HH" << QList<double>{100} << true;
    // 80, 20 and 10 lie right on their limits, which already counts as reached.
    QTest::newRow("H") << "H" << QList<double>{80} << true;
    QTest::newRow("L") << "L" << QList<double>{20} << true;
    QTest::newRow("LL") << "LL" << QList<double>{10} << true;
    // 50 is within the limits, so the silence alone has to fire this trip.
    QTest::newRow("NO_ANSWER") << "NO_ANSWER" << QList<double>{50} << false;
}

void TestSensorTrips::eachConditionTrips()
{
    QFETCH(QString, condition);
    QFETCH(QList<double>, values);
    QFETCH(bool, answering);
    // This replaces the lines read by init(), so sensor 0 is now T1. The members trips and sensors
    // were built from the old lines, hence the local objects below.
    f.read(SensorFixture::valves() +
           "SENSOR T1 tn flow sccm 10 20 80 90 1 1 1 1\n"
           "TRIP T1 " +
           condition.toUtf8() + " 1\n");
    SensorTrips only(f.sensors);
    SensorState state(f.sensors.sensors()[0], &clock);
    state.takeValue(50);
    const auto name = [](int) { return QStringLiteral("v"); };
    // Nothing may fire at 50, which ties the later trip to the row's condition.
    QVERIFY(only.look(0, state, name).isEmpty());
    for (const double value : values)
        state.takeValue(value);
    state.setAnswering(answering);
    const QList<SensorTrips::Fired> fired = only.look(0, state, name);
    QCOMPARE(fired.size(), 1);
    QCOMPARE(fired[0].journal, QStringLiteral("Trip: [T1] %1: closed v").arg(condition));
}

QTEST_GUILESS_MAIN(TestSensorTrips)
#include "tst_sensortrips.moc"
