/*
 * Places the same pseudo-random lanes with LaneStack and with a plain search through all earlier
 * ones, and stops at the first height that differs. Heights depend on the order of placing, so
 * both sides get the lanes in the same order and with the same step. Two short tests add touching
 * ends, signed zeros and NaN, with heights worked out by hand.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "diagram/lanesegment.h"
#include "diagram/lanestack.h"

namespace {

const double step = 6;

// Every new run against every earlier one, starting over after each raise.
double naivePlace(LaneSegment lane, QList<LaneSegment> &lanes)
{
    for (qsizetype i = 0; i < lanes.size(); ++i) {
        if (lanes.at(i).sharesRunWith(lane)) {
            lane.height += step;
            // A raise can bring the lane onto a run already passed: with earlier runs at 11 and
            // then 5, a lane at 5 passes the first, rises to 11 at the second, and only the
            // restart takes it on to 17. The loop's ++i turns -1 into 0.
            i = -1;
        }
    }
    lanes.append(lane);
    return lane.height;
}

} // namespace

class TestLaneStack : public QObject
{
    Q_OBJECT

private slots:
    void sameAsComparingWithEveryEarlierRun_data();
    void sameAsComparingWithEveryEarlierRun();
    void touchingEndsStack();
    void unorderedValuesNeverStack();
};

void TestLaneStack::sameAsComparingWithEveryEarlierRun_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("spread");
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::addRow("seed %u", seed) << seed << int(seed % 4 == 0 ? 3 : 40);
}

void TestLaneStack::sameAsComparingWithEveryEarlierRun()
{
    QFETCH(quint32, seed);
    QFETCH(int, spread);
    QRandomGenerator random(seed);
    QList<LaneSegment> reference;
    LaneStack stack(step);
    for (int i = 0; i < 400; ++i) {
        // Few distinct heights and integer ends, so that runs meet often,
        // at ends too; now and then a raised height that others start at.
        const double a = random.bounded(spread);
        const double b = a + random.bounded(spread / 2 + 1);
        double height = random.bounded(5) * 0.45 * 10;
        if (random.bounded(8) == 0)
            height += step;
        if (random.bounded(16) == 0)
            height = -0.0;
        LaneSegment lane{a, b, height};
        // The reference takes its lane by value, so stack.place still gets the starting height and
        // then raises the lane in place.
        const double expected = naivePlace(lane, reference);
        stack.place(lane);
        QCOMPARE(lane.height, expected);
    }
}

void TestLaneStack::touchingEndsStack()
{
    LaneStack stack(step);
    LaneSegment first{0, 10, 5};
    LaneSegment touching{10, 20, 5};
    LaneSegment apart{21, 30, 5};
    LaneSegment zero{-5, 0, 0.0};
    // Equal to zero despite the sign, so it meets that lane and rises to 6.
    LaneSegment minusZero{-5, 0, -0.0};
    stack.place(first);
    stack.place(touching);
    stack.place(apart);
    stack.place(zero);
    stack.place(minusZero);
    QCOMPARE(first.height, 5.0);
    QCOMPARE(touching.height, 11.0);
    QCOMPARE(apart.height, 5.0);
    QCOMPARE(zero.height, 0.0);
    QCOMPARE(minusZero.height, 6.0);
}

void TestLaneStack::unorderedValuesNeverStack()
{
    // NaN compares false with everything, so the two NaN lanes neither rise nor raise others; the
    // last lane meets only the plain one: 5 + 6 = 11.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    LaneStack stack(step);
    LaneSegment plain{0, 10, 5};
    LaneSegment nanLeft{nan, 10, 5};
    LaneSegment nanHeight{0, 10, nan};
    stack.place(plain);
    stack.place(nanLeft);
    stack.place(nanHeight);
    LaneSegment again{0, 10, 5};
    stack.place(again);
    QCOMPARE(nanLeft.height, 5.0);
    QVERIFY(std::isnan(nanHeight.height));
    QCOMPARE(again.height, 11.0);
}

QTEST_APPLESS_MAIN(TestLaneStack)
#include "tst_lanestack.moc"
