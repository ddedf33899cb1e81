/*
 * Checks the text that reports sensors to a client and the rule by which a sensor named in an
 * interlock holds. Sensors are read from configuration text, wrapped in SensorState with a fake
 * clock, and fed values by hand. An interlock is tested in two stages: its name and word are first
 * resolved to a sensor position, then the state of that sensor decides.
 */
#include <QtTest>

#include "../alarms/fakeclock.h"
#include "sensorfixture.h"
#include "sensors/sensoranswers.h"
#include "sensors/sensorstate.h"

// The router's "GetSensors" answer and the "NAME OK" pair of an interlock.
class TestSensorAnswers : public QObject
{
    Q_OBJECT

private slots:
    void getSensors();
    void interlockPairs_data();
    void interlockPairs();
};

void TestSensorAnswers::getSensors()
{
    SensorFixture f;
    f.read("SENSOR P1 pt pressure MPa 0.5 1 - - 1 1 1 1\n"
           "SENSOR GD1 gd gas ppm - - 25 50 1 1 1 1\n"
           "SENSOR EXH ex switch - - - - - 1 1 1 1\n");
    FakeClock clock;
    SensorState p1(f.sensors.sensors()[0], &clock);
    SensorState gd1(f.sensors.sensors()[1], &clock);
    SensorState exh(f.sensors.sensors()[2], &clock);
    QCOMPARE(SensorAnswers::getSensors({}), QStringLiteral("@GetSensors"));
    p1.takeValue(12.25);
    gd1.takeValue(30);
    // No value was taken before the silence, so the value shows as a dash. GD1 reads H because 30
    // lies between its HIGH 25 and HIGH_LIMIT 50.
    exh.setAnswering(false);
    QCOMPARE(SensorAnswers::getSensors({&p1, &gd1, &exh}),
             QStringLiteral("@GetSensors [P1,12.25,MPa,OK] [GD1,30,ppm,H] [EXH,-,-,NO_ANSWER]"));
}

void TestSensorAnswers::interlockPairs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("word");
    QTest::addColumn<double>("value");
    // The position in sensors(), or -1 where the pair does not name a sensor with the word OK.
    QTest::addColumn<int>("sensor");
    QTest::addColumn<bool>("holds");
    QTest::newRow("switch good") << "EXH"
                                 << "OK" << 1.0 << 1 << true;
    QTest::newRow("switch bad") << "EXH"
                                << "OK" << 0.0 << 1 << false;
    QTest::newRow("inside band") << "P1"
                                 << "OK" << 5.0 << 0 << true;
    // A value equal to LOW already counts as L, so the interlock does not hold. The row also shows
    // that "ok" is taken in lower case.
    QTest::newRow("on L") << "P1"
                          << "ok" << 1.0 << 0 << false;
    QTest::newRow("above H") << "P1"
                             << "OK" << 14.0 << 0 << false;
    // A name that is a number means a device, even though the test's plant has a SENSOR line
    // called 3.
    QTest::newRow("device pair") << "3"
                                 << "OK" << 5.0 << -1 << false;
    QTest::newRow("state word") << "EXH"
                                << "ON" << 1.0 << -1 << false;
    QTest::newRow("unknown name") << "GD9"
                                  << "OK" << 1.0 << -1 << false;
}

void TestSensorAnswers::interlockPairs()
{
    QFETCH(QString, name);
    QFETCH(QString, word);
    QFETCH(double, value);
    QFETCH(int, sensor);
    QFETCH(bool, holds);
    SensorFixture f;
    f.read("SENSOR P1 pt pressure MPa - 1 14 - 1 1 1 1\n"
           "SENSOR EXH ex switch - - - - - 1 1 1 1\n"
           "SENSOR 3 ex switch - - - - - 1 1 1 1\n");
    FakeClock clock;
    QCOMPARE(SensorAnswers::interlockSensor(f.sensors, name, word), sensor);
    // No state at all means the interlock does not hold.
    QVERIFY(!SensorAnswers::interlockHolds(nullptr));
    if (sensor < 0)
        return;
    SensorState state(f.sensors.sensors()[sensor], &clock);
    // The same goes for a sensor that has not given a value yet: an interlock needs a good
    // reading, not just the absence of a bad one.
    QVERIFY(!SensorAnswers::interlockHolds(&state));
    state.takeValue(value);
    QCOMPARE(SensorAnswers::interlockHolds(&state), holds);
}

QTEST_GUILESS_MAIN(TestSensorAnswers)
#include "tst_sensoranswers.moc"
