#include <QtTest>

#include "../alarms/fakeclock.h"
#include "sensorfixture.h"
#include "sensors/supplyhealth.h"

// A source's fill, its time to empty from a known fall of pressure, and the
// supply alarms.
class TestSupplyHealth : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fillInPercent_data();
    void fillInPercent();
    void timeToEmpty_data();
    void timeToEmpty();
    void windowStaysBounded();
    void lowAndEmptyAlarms();

private:
    SensorFixture f;
    FakeClock clock;
};

void TestSupplyHealth::init()
{
    // FULL 15, EMPTY 1: 20 % is 3.8.
    f.read(SensorFixture::valves() + "SENSOR P1 pt pressure MPa - - - - 1 1 1 1\n"
                                     "SUPPLY P1 2 15 1\n");
    QCOMPARE(f.sensors.supplies().size(), 1);
}

void TestSupplyHealth::fillInPercent_data()
{
    QTest::addColumn<double>("pressure");
    QTest::addColumn<double>("fill");
    QTest::newRow("full") << 15.0 << 100.0;
    QTest::newRow("half") << 8.0 << 50.0;
    QTest::newRow("empty") << 1.0 << 0.0;
    QTest::newRow("below empty") << 0.3 << -5.0;
}

void TestSupplyHealth::fillInPercent()
{
    QFETCH(double, pressure);
    QFETCH(double, fill);
    SupplyHealth health(f.sensors.supplies()[0], "P1", &clock);
    QVERIFY(!health.fill());
    health.takePressure(pressure);
    QCOMPARE(*health.fill(), fill);
}

void TestSupplyHealth::timeToEmpty_data()
{
    // One reading every `step` seconds for `readings`, falling `fall` MPa a minute from 10.
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("readings");
    QTest::addColumn<double>("fall");
    QTest::addColumn<qint64>("seconds");
    // 10 minutes at 0.1/min leave 9: 8 MPa above EMPTY at 0.1/min is 80 min.
    QTest::newRow("steady fall") << 10 << 61 << 0.1 << qint64(80 * 60);
    // Only the last ten minutes count: after 30 min at 0.1/min, 7 MPa left, 6 above EMPTY.
    QTest::newRow("longer run") << 10 << 181 << 0.1 << qint64(60 * 60);
    QTest::newRow("under a minute") << 10 << 6 << 0.1 << qint64(-1);
    QTest::newRow("steady pressure") << 10 << 61 << 0.0 << qint64(-1);
    QTest::newRow("rising pressure") << 10 << 61 << -0.1 << qint64(-1);
}

void TestSupplyHealth::timeToEmpty()
{
    QFETCH(int, step);
    QFETCH(int, readings);
    QFETCH(double, fall);
    QFETCH(qint64, seconds);
    SupplyHealth health(f.sensors.supplies()[0], "P1", &clock);
    for (int i = 0; i < readings; ++i) {
        if (i > 0)
            clock.advanceSecs(step);
        health.takePressure(10 - fall * i * step / 60.0);
    }
    const std::optional<qint64> got = health.secondsToEmpty();
    QCOMPARE(got.value_or(-1), seconds);
}

void TestSupplyHealth::windowStaysBounded()
{
    // A node that chatters many times a second still keeps ten minutes of one-second samples.
    SupplyHealth health(f.sensors.supplies()[0], "P1", &clock);
    for (int i = 0; i < 20 * 3600; ++i) {
        if (i % 4 == 0)
            clock.advanceSecs(1);
        health.takePressure(14 - i * 1e-5);
    }
    QVERIFY(health.secondsToEmpty().has_value());
    QVERIFY(*health.secondsToEmpty() > 0);
}

void TestSupplyHealth::lowAndEmptyAlarms()
{
    SupplyHealth health(f.sensors.supplies()[0], "P1", &clock);
    const auto kinds = [](const QList<AlarmTransition> &steps) {
        QStringList words;
        for (const AlarmTransition &t : steps)
            words << (t.state == AlarmTransition::Raised ? "+" : "-") + t.kind;
        return words.join(',');
    };
    QCOMPARE(kinds(health.takePressure(5)), QString());
    const QList<AlarmTransition> low = health.takePressure(3.7);
    QCOMPARE(kinds(low), QStringLiteral("+supply low"));
    QCOMPARE(low[0].text, QStringLiteral("supply low: 19 %"));
    QCOMPARE(low[0].priority, AlarmTransition::Medium);
    QCOMPARE(low[0].source, QStringLiteral("P1"));
    // Within the deadband (2 % of 14) of the mark the alarm stays.
    QCOMPARE(kinds(health.takePressure(3.9)), QString());
    QCOMPARE(kinds(health.takePressure(0.9)), QStringLiteral("+supply empty"));
    QCOMPARE(SupplyHealth::priorityOf("supply empty"), AlarmTransition::High);
    QVERIFY(health.low() && health.empty());
    // A new cylinder clears both.
    QCOMPARE(kinds(health.takePressure(15)), QStringLiteral("-supply low,-supply empty"));
}

QTEST_GUILESS_MAIN(TestSupplyHealth)
#include "tst_supplyhealth.moc"
