/*
 * Checks the timing of Ramp, which has no clock or timer of its own: the caller passes the time in
 * and gets a set point back only when one is due. Steps lie 500 ms apart from the start, and the
 * exact end value comes at the end of the ramp. The rows drive it with regular, early and late
 * timers. A call that returns a value also moves the ramp on, so the order of the times matters.
 */
#include <QTest>

#include "procedures/ramp.h"

// Lets the test table carry this list type as a column.
Q_DECLARE_METATYPE(QList<qint64>)

namespace {

// The set points a timer firing at those times would send, as "ms=value".
QStringList sent(Ramp &ramp, const QList<qint64> &times)
{
    // Times at which nothing is due leave no entry, so a repeated or premature send would show up
    // as a difference.
    QStringList result;
    for (qint64 t : times)
        if (const std::optional<double> v = ramp.setPointDue(t))
            result << QStringLiteral("%1=%2").arg(t).arg(*v);
    return result;
}

QList<qint64> every(qint64 stepMs, qint64 untilMs)
{
    QList<qint64> times;
    for (qint64 t = stepMs; t <= untilMs; t += stepMs)
        times << t;
    return times;
}

} // namespace

class TestRamp : public QObject
{
    Q_OBJECT

private slots:
    void sendsSetPoints_data();
    void sendsSetPoints();
    void stopsWhereItStands();
    void tellsWhenTheNextStepIsDue();
};

void TestRamp::sendsSetPoints_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<QStringList>("setPoints");

    // Calls go on to 3000 ms to show that nothing follows the end value.
    QTest::newRow("up in 2 s") << 0.0 << 20.0 << 2.0 << every(500, 3000)
                               << QStringList{"500=5", "1000=10", "1500=15", "2000=20"};
    QTest::newRow("down in 1 s") << 30.0 << 10.0 << 1.0 << every(500, 1000)
                                 << QStringList{"500=20", "1000=10"};
    // The end does not fall on a step: the exact value comes at the end.
    QTest::newRow("1.2 s") << 0.0 << 12.0 << 1.2 << QList<qint64>{500, 1000, 1200, 1500}
                           << QStringList{"500=5", "1000=10", "1200=12"};
    // With no time to ramp, the target is due at the start itself.
    QTest::newRow("zero time") << 5.0 << 8.0 << 0.0 << QList<qint64>{0, 500} << QStringList{"0=8"};
    // 499 comes before the first step, while 501 and 999 belong to a step already sent.
    QTest::newRow("timer early") << 0.0 << 10.0 << 2.0 << QList<qint64>{499, 500, 501, 999, 2000}
                                 << QStringList{"500=2.5", "2000=10"};
    // A timer that was held up sends the value of the step it reached, once.
    QTest::newRow("timer late") << 0.0 << 40.0 << 4.0 << QList<qint64>{1700, 1800, 2100, 5000}
                                << QStringList{"1700=15", "2100=20", "5000=40"};
}

void TestRamp::sendsSetPoints()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, seconds);
    QFETCH(QList<qint64>, times);
    Ramp ramp;
    ramp.start(from, to, seconds, 0);
    QTEST(sent(ramp, times), "setPoints");
    QVERIFY(!ramp.isRunning());
}

void TestRamp::stopsWhereItStands()
{
    Ramp ramp;
    // Times are on the caller's clock: 1500 is 500 ms into the ramp, 0.5 of 10 s, which gives 5 of
    // 100.
    ramp.start(0, 100, 10, 1000);
    QCOMPARE(sent(ramp, {1500, 2000}), (QStringList{"1500=5", "2000=10"}));
    ramp.stop();
    QVERIFY(!ramp.isRunning());
    // Even a time past the planned end must not bring the target after a stop.
    QCOMPARE(sent(ramp, {2500, 20000}), QStringList());
    // A new ramp starts from where the caller says it stands.
    ramp.start(10, 0, 1, 30000);
    QCOMPARE(sent(ramp, {30500, 31000}), (QStringList{"30500=5", "31000=0"}));
}

void TestRamp::tellsWhenTheNextStepIsDue()
{
    Ramp ramp;
    ramp.start(0, 1, 1.2, 0);
    // The first step is at 500 ms, 400 from here.
    QCOMPARE(ramp.msToNextStep(100), 400);
    ramp.setPointDue(500);
    QCOMPARE(ramp.msToNextStep(600), 400);
    ramp.setPointDue(1000);
    // The next regular step would be at 1500, but the ramp ends at 1200, so 200 ms remain.
    QCOMPARE(ramp.msToNextStep(1000), 200);
    // Once the end has passed the wait is 0, not negative.
    QCOMPARE(ramp.msToNextStep(1300), 0);
}

QTEST_GUILESS_MAIN(TestRamp)
#include "tst_ramp.moc"
