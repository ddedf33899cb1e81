/*
 * Each test reads one SENSOR line through SensorFixture, builds a SensorState on a FakeClock and
 * feeds it readings by hand. takeValue(), takeAnswer() and setAnswering() drive the state, and
 * steps() packs the alarm transitions they return into short strings to compare. One state lives
 * through a whole sequence, so order matters: what a value raises or clears depends on the values
 * before it.
 */
#include <QtTest>

#include "../alarms/fakeclock.h"
#include "sensorfixture.h"
#include "sensors/sensorstate.h"

// A sensor's limits on a scripted sequence of values: which alarms rise and
// clear, with the deadband keeping a value on a limit from chattering.
class TestSensorState : public QObject
{
    Q_OBJECT

private slots:
    void limitAlarms_data();
    void limitAlarms();
    void answersAsTheControllersRead_data();
    void answersAsTheControllersRead();
    void switchAndNoAnswer();

private:
    static QString steps(const QList<AlarmTransition> &transitions);
};

// "+KIND" raised, "-KIND" cleared, with the priority's first letter.
QString TestSensorState::steps(const QList<AlarmTransition> &transitions)
{
    // Kind and letter run together: HH with priority High gives "+HHH", H with Medium gives "+HM".
    // Several transitions keep their order, parted by a blank, and none at all give an empty
    // string.
    QStringList words;
    for (const AlarmTransition &t : transitions)
        words << (t.state == AlarmTransition::Raised ? "+" : "-") + t.kind +
                     AlarmTransition::priorityName(t.priority).left(1);
    return words.join(' ');
}

void TestSensorState::limitAlarms_data()
{
    // Limits 10 20 80 90 on a range 0..90: the deadband is 1.8.
    QTest::addColumn<QList<double>>("values");
    // Both lists need one entry per value, as limitAlarms() uses one index for all three.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("states");
    QTest::newRow("rising through H and HH")
        << QList<double>{50, 80, 89.9, 90, 95} << QStringList{"", "+HM", "", "+HHH", ""}
        << QStringList{"OK", "H", "H", "HH", "HH"};
    // H clears below 80 - 1.8 = 78.2, so 78.21 keeps it, 78.19 clears it and the next 80 raises it
    // anew.
    QTest::newRow("on H does not chatter") << QList<double>{80, 79.9, 80, 78.21, 78.19, 80}
                                           << QStringList{"+HM", "", "", "", "-HM", "+HM"}
                                           << QStringList{"H", "H", "H", "H", "OK", "H"};
    // On the low side LL clears above 10 + 1.8 = 11.8 and L above 20 + 1.8 = 21.8. L stays raised
    // beneath LL, so the state word falls back to L before it gets to OK.
    QTest::newRow("falling through L and LL")
        << QList<double>{50, 20.1, 20, 15, 10, -5, 11.79, 11.81, 21.79, 21.81}
        << QStringList{"", "", "+LM", "", "+LLH", "", "", "-LLH", "", "-LM"}
        << QStringList{"OK", "OK", "L", "L", "LL", "LL", "LL", "L", "L", "OK"};
    QTest::newRow("a leap clears both")
        << QList<double>{95, 50} << QStringList{"+HHH +HM", "-HHH -HM"} << QStringList{"HH", "OK"};
}

void TestSensorState::limitAlarms()
{
    QFETCH(QList<double>, values);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, states);
    SensorFixture f;
    f.read("SENSOR T1 tn flow sccm 10 20 80 90 1 1 1 1\n");
    FakeClock clock;
    SensorState state(f.sensors.sensors()[0], &clock);
    QCOMPARE(state.deadband(), 1.8);
    QCOMPARE(state.stateWord(), QStringLiteral("NO_VALUE"));
    // Until a first value arrives the sensor does not count as ok.
    QVERIFY(!state.ok());
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Each value gets its own second, so a transition stamped with an earlier value's time
        // fails the check below.
        clock.advanceSecs(1);
        const QList<AlarmTransition> got = state.takeValue(values[i]);
        QCOMPARE(steps(got), expected[i]);
        QCOMPARE(state.stateWord(), states[i]);
        QCOMPARE(state.ok(), states[i] == QLatin1String("OK"));
        for (const AlarmTransition &t : got) {
            QCOMPARE(t.source, QStringLiteral("T1"));
            QCOMPARE(t.time, clock.now());
        }
    }
}

void TestSensorState::answersAsTheControllersRead_data()
{
    QTest::addColumn<QStringList>("params");
    QTest::addColumn<QString>("state");
    // Only the first parameter counts, and 85 lies between H at 80 and HH at 90.
    QTest::newRow("number") << QStringList{"85", "extra"} << QStringLiteral("H");
    QTest::newRow("exponent") << QStringList{"8.5e1"} << QStringLiteral("H");
    // This row and those below hold no usable number, so OK is what the earlier 50 left. Taken as
    // a value, inf would read HH.
    QTest::newRow("none") << QStringList{} << QStringLiteral("OK");
    QTest::newRow("inf") << QStringList{"inf"} << QStringLiteral("OK");
    QTest::newRow("nan") << QStringList{"nan"} << QStringLiteral("OK");
    QTest::newRow("word") << QStringList{"high"} << QStringLiteral("OK");
}

void TestSensorState::answersAsTheControllersRead()
{
    QFETCH(QStringList, params);
    QFETCH(QString, state);
    SensorFixture f;
    f.read("SENSOR T1 tn flow sccm 10 20 80 90 1 1 1 1\n");
    FakeClock clock;
    SensorState sensor(f.sensors.sensors()[0], &clock);
    // A good answer first, so that an ignored one shows as OK and not as NO_VALUE.
    sensor.takeAnswer({"50"});
    sensor.takeAnswer(params);
    QCOMPARE(sensor.stateWord(), state);
    QCOMPARE(sensor.value().has_value(), true);
}

void TestSensorState::switchAndNoAnswer()
{
    SensorFixture f;
    f.read("SENSOR EXH ex switch - - - - - 1 1 1 1\n");
    FakeClock clock;
    SensorState exhaust(f.sensors.sensors()[0], &clock);
    QCOMPARE(steps(exhaust.takeValue(1)), QString());
    QCOMPARE(exhaust.stateWord(), QStringLiteral("GOOD"));
    QVERIFY(exhaust.ok());
    const QList<AlarmTransition> bad = exhaust.takeValue(0);
    QCOMPARE(steps(bad), QStringLiteral("+badH"));
    QCOMPARE(bad[0].text, QStringLiteral("bad: reads 0"));
    QVERIFY(exhaust.holds(SensorDescription::Bad));
    QVERIFY(!exhaust.ok());
    // The alarm is already raised, so a second 0 reports nothing new.
    QCOMPARE(steps(exhaust.takeValue(0)), QString());
    QCOMPARE(steps(exhaust.takeValue(1)), QStringLiteral("-badH"));

    const QList<AlarmTransition> silent = exhaust.setAnswering(false);
    QCOMPARE(steps(silent), QStringLiteral("+answerM"));
    QCOMPARE(silent[0].text, QStringLiteral("no answer"));
    QCOMPARE(exhaust.stateWord(), QStringLiteral("NO_ANSWER"));
    QVERIFY(exhaust.holds(SensorDescription::NoAnswer));
    QVERIFY(!exhaust.ok());
    QCOMPARE(steps(exhaust.setAnswering(false)), QString());
    QCOMPARE(steps(exhaust.setAnswering(true)), QStringLiteral("-answerM"));
    // No value has come since the silence: the 1 read before it counts again.
    QVERIFY(exhaust.ok());
}

QTEST_GUILESS_MAIN(TestSensorState)
#include "tst_sensorstate.moc"
