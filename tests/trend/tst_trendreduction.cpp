/*
 * Checks that TrendReduction cuts a series down to a few vertices per plot column without losing
 * what a viewer would see. For random series, fullSteps() builds the unreduced step line as a
 * reference, columnOf() sorts the vertices of both lines into columns, and the lowest and highest
 * value per column must agree. Small hand-written series with exact expected vertices cover the
 * edges of the range, values that hold into it, and the open spans of a valve.
 */
#include <QtTest>

#include <QRandomGenerator>

#include "trend/trendreduction.h"
#include "trend/trendseries.h"

namespace {

// The step line's vertices in [from, end], the way a plot without any
// reduction would draw them.
QList<QPointF> fullSteps(const TrendSeries &series, qint64 from, qint64 end)
{
    // With points (100, 5) and (100000, 7) and the range 1000 to 2000, the first point only sets
    // the held value, the second ends the loop, and the result is (1000, 5), (2000, 5).
    QList<QPointF> out;
    bool holding = false;
    double held = 0;
    for (const TrendPoint &point : series.points) {
        // Points up to and including the start give no vertex; the last of them is the value the
        // line enters the range with.
        if (point.msecs <= from) {
            held = point.value;
            holding = true;
            continue;
        }
        if (point.msecs > end)
            break;
        // Without an earlier point nothing is held, and the line starts at its first point instead
        // of at the left edge.
        if (out.isEmpty() && holding)
            out.append(QPointF(double(from), held));
        // The old value is drawn up to the new point's time, so the change becomes a vertical
        // edge: two vertices with the same x.
        if (holding)
            out.append(QPointF(double(point.msecs), held));
        held = point.value;
        holding = true;
        out.append(QPointF(double(point.msecs), held));
    }
    if (out.isEmpty() && holding)
        out.append(QPointF(double(from), held));
    if (holding)
        out.append(QPointF(double(end), held));
    return out;
}

int columnOf(double x, qint64 from, qint64 to, int columns)
{
    // An x equal to the end falls one past the last column and is clamped back. With 1000 to 2000
    // in ten columns, 1990 gives 9, and 2000 gives 10, which becomes 9.
    return std::clamp(int((x - from) * columns / double(to - from)), 0, columns - 1);
}

} // namespace

class TestTrendReduction : public QObject
{
    Q_OBJECT

private slots:
    void noExtremeIsLost_data();
    void noExtremeIsLost();
    void valueHoldsAcrossTheRange();
    void nothingOutsideTheData();
    void valveOpenAnyTimeInAColumnShowsOpen();
};

void TestTrendReduction::noExtremeIsLost_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("spikeEvery");
    // With a tenth cut off at either end, "dense" puts some 530 points in a column and "sparse"
    // leaves most columns without one. In "lone spikes" a column holds about 800 points, so only
    // about one in ten has a spike.
    QTest::newRow("dense") << 200000 << 300 << 0;
    QTest::newRow("sparse") << 50 << 800 << 0;
    QTest::newRow("lone spikes") << 100000 << 97 << 7919;
}

void TestTrendReduction::noExtremeIsLost()
{
    QFETCH(int, points);
    QFETCH(int, columns);
    QFETCH(int, spikeEvery);
    // Seeded with the point count, so a row sees the same series in every run.
    QRandomGenerator random(points);
    TrendSeries series;
    qint64 t = 1'000'000;
    double value = 50;
    for (int i = 0; i < points; ++i) {
        t += random.bounded(1, 200);
        value += random.bounded(2.0) - 1.0;
        // The test for 0 comes first and keeps the modulo from dividing by zero. A spike is not
        // written back to the walk, so it lasts for a single point.
        series.append(t, spikeEvery && i % spikeEvery == 0 ? value * 100 : value);
    }
    // Cutting off a tenth at both ends makes the line enter the range with a value held from
    // before it.
    const qint64 from = 1'000'000 + (t - 1'000'000) / 10;
    const qint64 to = t - (t - 1'000'000) / 10;
    const QList<QPointF> reduced = TrendReduction(from, to, columns).steps(series, t);
    const QList<QPointF> full = fullSteps(series, from, to);
    QVERIFY(reduced.size() <= 4 * columns);
    QCOMPARE(reduced.constFirst(), full.constFirst());
    QCOMPARE(reduced.constLast(), full.constLast());

    // A column without a vertex keeps its infinities, so the comparison below also demands that
    // both lines leave the same columns empty.
    QList<double> fullLow(columns, qInf()), fullHigh(columns, -qInf());
    QList<double> low(columns, qInf()), high(columns, -qInf());
    for (const QPointF &p : full) {
        const int c = columnOf(p.x(), from, to, columns);
        fullLow[c] = std::min(fullLow.at(c), p.y());
        fullHigh[c] = std::max(fullHigh.at(c), p.y());
    }
    double lastX = -qInf();
    for (const QPointF &p : reduced) {
        // Equal x is allowed, since vertical edges need it; going back in time is not.
        QVERIFY(p.x() >= lastX);
        lastX = p.x();
        const int c = columnOf(p.x(), from, to, columns);
        low[c] = std::min(low.at(c), p.y());
        high[c] = std::max(high.at(c), p.y());
    }
    QCOMPARE(low, fullLow);
    QCOMPARE(high, fullHigh);
}

void TestTrendReduction::valueHoldsAcrossTheRange()
{
    TrendSeries series;
    series.append(100, 5);
    series.append(100000, 7);
    const QList<QPointF> reduced = TrendReduction(1000, 2000, 10).steps(series, 50000);
    QCOMPARE(reduced, (QList<QPointF>{QPointF(1000, 5), QPointF(2000, 5)}));
    // A live value holds until now, not beyond it.
    const QList<QPointF> live = TrendReduction(1000, 2000, 10).steps(series, 1500);
    QCOMPARE(live, (QList<QPointF>{QPointF(1000, 5), QPointF(1500, 5)}));
}

void TestTrendReduction::nothingOutsideTheData()
{
    TrendSeries series;
    series.append(5000, 1);
    // The only point comes after the range, so no value is known inside it and no line may be made
    // up.
    QVERIFY(TrendReduction(1000, 2000, 10).steps(series, 9000).isEmpty());
    QVERIFY(TrendReduction(1000, 2000, 10).steps(TrendSeries(), 9000).isEmpty());
    series.append(6000, qQNaN());
    series.append(7000, 3);
    // A value that is no number is left out of the line and of the axis.
    for (const QPointF &p : TrendReduction(4000, 8000, 10).steps(series, 8000))
        QVERIFY(std::isfinite(p.y()));
}

void TestTrendReduction::valveOpenAnyTimeInAColumnShowsOpen()
{
    // Ten columns of 100 ms: a valve that flickers within columns 2 and 3,
    // stays closed through 4 to 6 and opens for 1 ms in column 8.
    TrendSeries valve;
    valve.append(0, 0);
    // Ten openings of 5 ms each, at 200, 220 and so on to 380; the last one closes at 385.
    for (qint64 t = 200; t < 400; t += 20) {
        valve.append(t, 1);
        valve.append(t + 5, 0);
    }
    valve.append(850, 1);
    valve.append(851, 0);
    const QList<QPointF> spans = TrendReduction(0, 1000, 10).openSpans(valve, 1000);
    // The flicker merges into one span from the first opening to the last closing, 385 and not the
    // column's edge at 400. The 1 ms opening keeps its own two edges.
    QCOMPARE(spans,
             (QList<QPointF>{QPointF(0, 0), QPointF(200, 0), QPointF(200, 1), QPointF(385, 1),
                             QPointF(385, 0), QPointF(850, 0), QPointF(850, 1), QPointF(851, 1),
                             QPointF(851, 0), QPointF(1000, 0)}));
    // Open at the start of the range and still open at its end.
    TrendSeries open;
    open.append(-50, 1);
    // The span starts at the range's edge, not at -50, and ends at 600, the time passed as now.
    // The doubled points are the baseline's end and the foot of the edge, which coincide here.
    QCOMPARE(TrendReduction(0, 1000, 10).openSpans(open, 600),
             (QList<QPointF>{QPointF(0, 0), QPointF(0, 0), QPointF(0, 1), QPointF(600, 1),
                             QPointF(600, 0), QPointF(600, 0)}));
}

QTEST_GUILESS_MAIN(TestTrendReduction)
#include "tst_trendreduction.moc"
