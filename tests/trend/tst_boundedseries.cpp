#include <QtTest>

#include "trend/boundedseries.h"

class TestBoundedSeries : public QObject
{
    Q_OBJECT

private slots:
    void floodStaysBoundedAndKeepsExtremes();
    void quietDeviceKeepsItsValue();
};

// Two hours of a device that reports every millisecond.
void TestBoundedSeries::floodStaysBoundedAndKeepsExtremes()
{
    const qint64 span = 60 * 60 * 1000;
    BoundedSeries bounded(QStringLiteral("MFC1"), span);
    const qint64 start = 1'800'000'000'000;
    const qint64 end = start + 2 * span;
    qint64 t = start;
    for (; t < end; ++t) {
        double value = double(t % 97);
        // One spike in a second that has long left the last minute.
        if (t == end - 30 * 60 * 1000 + 123)
            value = 5000;
        if (t == end - 30 * 60 * 1000 + 124)
            value = -5000;
        bounded.add(t, value);
    }
    const QList<TrendPoint> &points = bounded.series().points;
    const qint64 coarseBound = 4 * (span / BoundedSeries::coarseBucket);
    const qint64 fineBound = 4 * (BoundedSeries::fineSpan / BoundedSeries::fineBucket);
    QVERIFY2(points.size() <= coarseBound + fineBound + 8,
             qPrintable(QString::number(points.size())));
    QVERIFY(points.first().msecs <= t - span);
    QVERIFY(points.first().msecs > t - span - 2 * BoundedSeries::coarseBucket);
    double low = 0;
    double high = 0;
    for (const TrendPoint &point : points) {
        QVERIFY(point.msecs >= points.first().msecs);
        low = std::min(low, point.value);
        high = std::max(high, point.value);
    }
    QCOMPARE(high, 5000.0);
    QCOMPARE(low, -5000.0);
    // The last minute keeps 50 ms detail: every fine bucket still has its extremes.
    double recentHigh = 0;
    for (const TrendPoint &point : points)
        if (point.msecs >= end - 50)
            recentHigh = std::max(recentHigh, point.value);
    double wanted = 0;
    for (qint64 u = end - 50; u < end; ++u)
        wanted = std::max(wanted, double(u % 97));
    QCOMPARE(recentHigh, wanted);
}

void TestBoundedSeries::quietDeviceKeepsItsValue()
{
    const qint64 span = 60 * 1000 * 60;
    BoundedSeries bounded(QStringLiteral("V1"), span);
    bounded.add(0, 1);
    bounded.add(10, 1);
    bounded.add(3 * span, 0);
    // The value that held when the span began is kept, the rest is gone.
    double value = -1;
    QVERIFY(bounded.series().valueAt(2 * span, &value));
    QCOMPARE(value, 1.0);
    QCOMPARE(bounded.series().points.size(), 2);
}

QTEST_GUILESS_MAIN(TestBoundedSeries)
#include "tst_boundedseries.moc"
