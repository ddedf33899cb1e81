/*
 * Checks a Device on its own: how it reads its grid position from text, when gas flows through it,
 * how it orders its neighbours, and how its open and close countdowns run. Except in the geometry
 * and bare timer tests, devices come from a TestPlant and are joined with TestPlant::feed, which
 * enters each link on both sides. The countdown tests use real time: signal spies are attached
 * before a countdown starts, since the first tick can come at once, and expiry is awaited in the
 * event loop.
 */
#include <climits>

#include <QSignalSpy>
#include <QTest>

#include "plant/device.h"
#include "plant/ticktimer.h"
#include "testplant.h"

class TestDevice : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
    void flowRule_data();
    void flowRule();
    void orderedInsertion_data();
    void orderedInsertion();
    void timedActions_data();
    void timedActions();
    void closeCountdownRunsWhileFlowing();
    void tickTimerCountsDown();
};

void TestDevice::geometry_data()
{
    QTest::addColumn<QString>("geometry");
    QTest::addColumn<QList<int>>("grid");
    // The order is x, y, width, height. A missing position counts as 0 and a missing size as 1.
    QTest::newRow("3 1") << "3 1" << QList<int>{3, 1, 1, 1};
    QTest::newRow("empty") << "" << QList<int>{0, 0, 1, 1};
    QTest::newRow("2 5 3 4") << "2 5 3 4" << QList<int>{2, 5, 3, 4};
    // The unreadable x becomes 0 and the negative y is kept, but the sizes 0 and -5 are both
    // raised to 1.
    QTest::newRow("x -1 0 -5") << "x -1 0 -5" << QList<int>{0, -1, 1, 1};
    // The quotes make "4 4" one item. It is no number, so x becomes 0 and the 2 is y; split at
    // each blank, the text would give 4, 4 and 2.
    QTest::newRow("quoted item") << "\"4 4\" 2" << QList<int>{0, 2, 1, 1};
    // A number too large for int counts as unreadable, becomes 0 and does not disturb the items
    // after it.
    QTest::newRow("beyond int") << "1 9999999999 2 2" << QList<int>{1, 0, 2, 2};
}

void TestDevice::geometry()
{
    QFETCH(QString, geometry);
    QFETCH(QList<int>, grid);
    Device n(QStringLiteral("1"), geometry, Node, QStringLiteral("N2, Ar"), 1.0,
             QStringLiteral("J"), QString(), QString(), 0, 0, 1, 1, nullptr);
    QCOMPARE((QList<int>{n.gridX, n.gridY, n.gridW, n.gridH}), grid);
    // The gas list is split at the commas alone, so the blank stays in front of "Ar".
    QCOMPARE(n.gasList, (QStringList{QStringLiteral("N2"), QStringLiteral(" Ar")}));
}

// A and B are sources feeding junction J, which feeds C.
void TestDevice::flowRule_data()
{
    QTest::addColumn<bool>("aOn");
    QTest::addColumn<bool>("bOn");
    QTest::addColumn<bool>("cOn");
    QTest::addColumn<bool>("jFlows");
    QTest::addColumn<bool>("cFlows");
    QTest::newRow("all off") << false << false << false << false << false;
    // Being on is not enough for C: nothing upstream brings it gas.
    QTest::newRow("only C on") << false << false << true << false << false;
    QTest::newRow("A on") << true << false << true << true << true;
    QTest::newRow("B on") << false << true << true << true << true;
    // One flowing source would do for J. C is off and passes nothing on, whatever J does.
    QTest::newRow("A and B on, C off") << true << true << false << true << false;
}

void TestDevice::flowRule()
{
    QFETCH(bool, aOn);
    QFETCH(bool, bOn);
    QFETCH(bool, cOn);
    TestPlant plant;
    Device *a = plant.node("1", "Ar");
    Device *b = plant.node("2", "Ar");
    Device *j = plant.node("3", "Ar");
    Device *c = plant.node("4", "Ar");
    TestPlant::feed(a, j);
    TestPlant::feed(b, j);
    TestPlant::feed(j, c);
    // The states are written directly, so the test covers the flow rule alone. J keeps the state
    // it was created with.
    a->stat = aOn;
    b->stat = bOn;
    c->stat = cOn;
    QCOMPARE(a->isFlowing(), aOn);
    QTEST(j->isFlowing(), "jFlows");
    QTEST(c->isFlowing(), "cFlows");
}

void TestDevice::orderedInsertion_data()
{
    QTest::addColumn<QList<int>>("diagXs");
    QTest::addColumn<QList<int>>("order");
    // The expected order lists insertion indexes sorted by x: the device with x 2 came second
    // (index 1), then come the two with x 5, indexes 0 and 2. Devices with equal x keep the order
    // in which they were linked.
    QTest::newRow("5 2 5") << QList<int>{5, 2, 5} << QList<int>{1, 0, 2};
    QTest::newRow("1 2 3") << QList<int>{1, 2, 3} << QList<int>{0, 1, 2};
    QTest::newRow("3 2 1") << QList<int>{3, 2, 1} << QList<int>{2, 1, 0};
    QTest::newRow("4 4 4") << QList<int>{4, 4, 4} << QList<int>{0, 1, 2};
}

void TestDevice::orderedInsertion()
{
    QFETCH(QList<int>, diagXs);
    QFETCH(QList<int>, order);
    TestPlant plant;
    Device *hub = plant.node("9", "Ar");
    QList<Device *> above;
    QList<Device *> below;
    for (int x : diagXs) {
        // Numbers from 0 above and from 20 below stay clear of each other and of the hub's 9.
        above << plant.node(QString::number(above.size()), "Ar", x);
        below << plant.node(QString::number(below.size() + 20), "Ar", x);
        TestPlant::feed(above.last(), hub);
        TestPlant::feed(hub, below.last());
    }
    QList<Device *> expectedAbove;
    QList<Device *> expectedBelow;
    for (int i : order) {
        expectedAbove << above.at(i);
        expectedBelow << below.at(i);
    }
    QCOMPARE(hub->upstream, expectedAbove);
    QCOMPARE(hub->downstream, expectedBelow);
    QCOMPARE(hub->upstreamIndex(above.at(order.first())), 0);
    // A device that is not a neighbour gives -1; the hub is not downstream of itself.
    QCOMPARE(hub->downstreamIndex(hub), -1);
}

void TestDevice::timedActions_data()
{
    QTest::addColumn<double>("minutes");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("interval");
    // Minutes become milliseconds: 1.5 * 60000 = 90000.
    QTest::newRow("1.5") << 1.5 << true << 90000;
    QTest::newRow("0.01") << 0.01 << true << 600;
    // Zero and negative times switch the action off, and no countdown starts.
    QTest::newRow("0") << 0.0 << false << 0;
    QTest::newRow("-2") << -2.0 << false << 0;
    // 40000 minutes are 2,400,000,000 ms, more than the 2,147,483,647 an int can hold, so the
    // interval stops at that limit. For 1e300 the limit has to apply before the conversion to int,
    // which is undefined for a value out of range.
    QTest::newRow("40000 minutes") << 40000.0 << true << INT_MAX;
    QTest::newRow("1e300") << 1e300 << true << INT_MAX;
}

// A device without flow starts its open countdown at once, but not its close one.
void TestDevice::timedActions()
{
    QFETCH(double, minutes);
    QFETCH(bool, enabled);
    QFETCH(int, interval);
    TestPlant plant;
    Device *n = plant.node("1", "Ar");
    n->stat = false;
    QSignalSpy openTicks(n, &Device::timeToOpenTick);
    QSignalSpy closeTicks(n, &Device::timeToCloseTick);
    n->setTimeToOpen(minutes);
    n->setTimeToClose(minutes);
    QCOMPARE(n->timeToOpenOn, enabled);
    QCOMPARE(n->timeToCloseOn, enabled);
    QCOMPARE(n->openTimer->isActive(), enabled);
    QCOMPARE(n->closeTimer->isActive(), false);
    QCOMPARE(closeTicks.size(), 0);
    QCOMPARE(openTicks.size(), enabled ? 1 : 0);
    // Without a countdown there is no tick, and first() below must not be called on an empty list.
    if (!enabled)
        return;
    QCOMPARE(n->openTimer->interval(), interval);
    QCOMPARE(n->closeTimer->interval(), interval);
    const int remain = openTicks.first().first().toInt();
    // The tick carries the milliseconds left. Some may have passed since the start, so anything
    // less than a second short of the interval is accepted.
    QVERIFY2(remain <= interval && remain > interval - 1000, qPrintable(QString::number(remain)));
}

// 600 ms: one tick at once, then the expiry with no tick in between.
void TestDevice::closeCountdownRunsWhileFlowing()
{
    TestPlant plant;
    Device *n = plant.node("1", "Ar");
    QSignalSpy ticks(n, &Device::timeToCloseTick);
    QSignalSpy expired(n, &Device::timeToClose);
    // The node is left in the state TestPlant gives it, in which it flows, so the close countdown
    // starts right away.
    n->setTimeToClose(0.01);
    QVERIFY(n->closeTimer->isActive());
    QCOMPARE(ticks.size(), 1);
    QVERIFY(expired.wait(5000));
    QCOMPARE(ticks.size(), 1);
    // The ticker has to stop with the expiry, or ticks would go on after the countdown is over.
    QVERIFY(!n->closeTimer->tickTimer->isActive());

    // Stopping a countdown that has already run out does no harm, and it can be restarted without
    // setting the time again.
    n->stopCloseTimer();
    n->restartCloseTimer();
    QVERIFY(n->closeTimer->isActive());
    n->stopCloseTimer();
    QVERIFY(!n->closeTimer->isActive());
    QVERIFY(!n->closeTimer->tickTimer->isActive());
}

void TestDevice::tickTimerCountsDown()
{
    TickTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(1500);
    QSignalSpy ticks(&timer, &TickTimer::tick);
    QSignalSpy expired(&timer, &QTimer::timeout);
    timer.startCountdown();
    QVERIFY(expired.wait(5000));
    // startCountdown() gives no tick at once: that one would report nearly 1500 ms left. The
    // single tick comes on the way, with less than 1000 ms to go.
    QCOMPARE(ticks.size(), 1);
    const int remain = ticks.first().first().toInt();
    QVERIFY2(remain > 0 && remain < 1000, qPrintable(QString::number(remain)));
    QVERIFY(!timer.tickTimer->isActive());
}

QTEST_GUILESS_MAIN(TestDevice)
#include "tst_device.moc"
