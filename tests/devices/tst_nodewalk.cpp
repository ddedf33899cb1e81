/*
 * Checks the walk's membership test and the searches through a gas network, both with forty
 * devices so that long paths are covered. The first test uses NodeWalk directly as a stack; the
 * second follows feeds upstream through a circle, where a search without a cut would not end.
 */
#include <QtTest>

#include "devices/anode.h"
#include "devices/avalve.h"
#include "devices/gasrouting.h"
#include "devices/nodewalk.h"
#include "testplant.h"

class TestNodeWalk : public QObject
{
    Q_OBJECT

private slots:
    void containsAcrossTheSearchLimit();
    void deepChainWithACircle();
};

void TestNodeWalk::containsAcrossTheSearchLimit()
{
    TestPlant plant;
    QList<aNode *> devices;
    for (int i = 0; i < 40; ++i)
        devices << plant.node(QString::number(i), "Ar");
    NodeWalk walk({devices.at(0), devices.at(0)});
    for (int i = 1; i < 30; ++i)
        walk.push(devices.at(i));
    // Device 1 is now in the walk twice, as device 0 is from the start. Membership must last until
    // the final copy is popped.
    walk.push(devices.at(1));
    for (int i = 0; i < 30; ++i)
        QVERIFY(walk.contains(devices.at(i)));
    QVERIFY(!walk.contains(devices.at(30)));
    walk.pop(); // the second 1
    QVERIFY(walk.contains(devices.at(1)));
    for (int i = 29; i >= 1; --i) {
        walk.pop();
        QVERIFY(!walk.contains(devices.at(i)));
    }
    walk.pop();
    QVERIFY(walk.contains(devices.at(0)));
    walk.pop();
    QVERIFY(!walk.contains(devices.at(0)));
}

// Forty devices in a row fed by an Ar source, the last one feeding the
// first again: the walks cut the circle where they meet themselves.
void TestNodeWalk::deepChainWithACircle()
{
    TestPlant plant;
    QList<aNode *> chain;
    for (int i = 0; i < 40; ++i)
        chain << plant.node(QString::number(i), "Mix", i);
    aValve *source = plant.valve("100", "Ar", "S", 50);
    source->vOpen(true);
    for (int i = 0; i + 1 < 40; ++i)
        TestPlant::feed(chain.at(i + 1), chain.at(i));
    // Gas runs from the source through device 39 down to device 0, which feeds 39 again.
    TestPlant::feed(source, chain.last());
    TestPlant::feed(chain.first(), chain.last());

    QList<aNode *> path;
    QVERIFY(findGasPath("Ar", chain.first(), path));
    // Forty devices plus the source make 41; the circle adds no repeats.
    QCOMPARE(path.size(), 41);
    QCOMPARE(path.last(), source);
    path.clear();
    QVERIFY(!findGasPath("N2", chain.first(), path));
    QVERIFY(path.isEmpty());

    QVERIFY(chain.first()->isFlowing());
    QCOMPARE(chain.first()->nowGasText(), QString("1 Ar"));
    QList<aNode *> listed;
    collectUpstream(chain.first(), listed);
    QCOMPARE(listed.size(), 41);
    QCOMPARE(listed.last(), chain.first());
    source->vClose();
    // The circle must not keep itself flowing once its source is shut.
    QVERIFY(!chain.at(20)->isFlowing());
}

QTEST_MAIN(TestNodeWalk)
#include "tst_nodewalk.moc"
