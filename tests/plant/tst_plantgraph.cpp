/*
 * Compares two ways of linking devices: PlantGraph::link given a whole list, and the same call
 * made pair by pair after a plain recursive search for a circle. Both work on their own set of
 * devices, built alike, so a device is identified across the sets by its index. A link from one
 * device to another puts the first into the upstream list of the second, and is refused if the
 * second already feeds the first. Fixed seeds make each random plan repeatable.
 */
#include <QtTest>

#include <memory>
#include <vector>

#include "plant/device.h"
#include "plant/plantgraph.h"

namespace {

// The plain answer: walking upstream from `from` meets `to`.
bool feedsFrom(Device *start, Device *target, QList<Device *> &seen)
{
    // Tested before anything else, so a link from a device to itself already counts as a circle.
    if (start == target)
        return true;
    // Devices reached by several paths are walked only once; otherwise shared supplies would be
    // searched again for each path.
    if (seen.contains(start))
        return false;
    seen << start;
    for (Device *u : std::as_const(start->upstream))
        if (feedsFrom(u, target, seen))
            return true;
    return false;
}

// Owns the devices and offers plain pointers in creation order, which makes the index in list the
// common name of a device in two sets.
struct Devices
{
    explicit Devices(int count)
    {
        for (int i = 0; i < count; ++i) {
            owned.emplace_back(new Device(QString::number(i), QString(), Node, "Ar", 1.0, "n",
                                          QString(), QString(), i % 7, 0, 1, 1, nullptr));
            list << owned.back().get();
        }
    }
    std::vector<std::unique_ptr<Device>> owned;
    QList<Device *> list;
};

// Puts two lists per device one after the other: device n has its upstream list at 2n and its
// downstream list at 2n + 1.
QList<QList<Device *>> upstreamOf(const QList<Device *> &devices)
{
    QList<QList<Device *>> lists;
    for (const Device *n : devices)
        lists << n->upstream << n->downstream;
    return lists;
}

} // namespace

class TestPlantGraph : public QObject
{
    Q_OBJECT

private slots:
    void sameLinksAsOneByOne_data();
    void sameLinksAsOneByOne();
    void sameDeviceIsACircle();
    void linksAlreadyThere();
};

void TestPlantGraph::sameLinksAsOneByOne_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("forwardOnly");
    // Even seeds make forward-only plans, odd seeds leave the direction to chance and so can
    // contain circles.
    for (quint32 seed = 1; seed <= 30; ++seed)
        QTest::addRow("seed %u%s", seed, seed % 2 ? "" : ", never a circle")
            << seed << (seed % 2 == 0);
}

// Random links in random order: the one-pass check of a whole plan makes the
// same links, in the same order, as a walk upstream before each one.
void TestPlantGraph::sameLinksAsOneByOne()
{
    QFETCH(quint32, seed);
    QFETCH(bool, forwardOnly);
    QRandomGenerator random(seed);
    // 30 to 69 devices, with up to twice as many links.
    const int count = 30 + random.bounded(40);
    Devices planned(count);
    Devices walked(count);
    QList<PlantGraph::Link> links;
    QList<QPair<int, int>> pairs;
    for (int k = 0; k < count * 2; ++k) {
        int a = random.bounded(count);
        int b = random.bounded(count);
        // Links that run only from a lower to a higher index can never close a circle: 9 to 4
        // becomes 4 to 9, and a pair of equal numbers is left out.
        if (forwardOnly && a >= b) {
            if (a == b)
                continue;
            std::swap(a, b);
        }
        links << PlantGraph::Link{planned.list.at(a), planned.list.at(b)};
        pairs << qMakePair(a, b);
    }
    // The whole plan goes in at once; the answer has one entry per link, in the order given.
    const QList<bool> made = PlantGraph::link(links);
    QList<bool> expected;
    for (const auto &[a, b] : std::as_const(pairs)) {
        Device *from = walked.list.at(a);
        Device *to = walked.list.at(b);
        QList<Device *> seen;
        // The search must come before the link is made and see the links accepted so far, as each
        // one can turn a later pair into a circle.
        const bool circle = feedsFrom(from, to, seen);
        expected << !circle;
        if (!circle)
            QVERIFY(PlantGraph::link(from, to));
    }
    QCOMPARE(made, expected);
    if (forwardOnly)
        QVERIFY(!made.contains(false));
    // The same lists, device for device.
    const QList<QList<Device *>> got = upstreamOf(planned.list);
    const QList<QList<Device *>> want = upstreamOf(walked.list);
    QCOMPARE(got.size(), want.size());
    // Sizes are compared first so that at(j) stays in range, then positions, since the pointers of
    // the two sets differ by nature.
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got.at(i).size(), want.at(i).size());
        for (qsizetype j = 0; j < got.at(i).size(); ++j)
            QCOMPARE(planned.list.indexOf(got.at(i).at(j)), walked.list.indexOf(want.at(i).at(j)));
    }
}

void TestPlantGraph::sameDeviceIsACircle()
{
    Devices devices(3);
    Device *a = devices.list.at(0);
    QCOMPARE(PlantGraph::link({{a, a}}), QList<bool>{false});
    QVERIFY(a->upstream.isEmpty());
    QVERIFY(!PlantGraph::link(a, a));
}

// Links made before count: c feeds b feeds a.
void TestPlantGraph::linksAlreadyThere()
{
    Devices devices(4);
    Device *a = devices.list.at(0), *b = devices.list.at(1), *c = devices.list.at(2);
    QVERIFY(PlantGraph::link(b, a));
    QVERIFY(PlantGraph::link(c, b));
    // a to c would close the circle c, b, a and is refused. That does not stop the links after it,
    // and a repeated link is accepted again, which is why c stands twice in a's upstream list.
    QCOMPARE(PlantGraph::link({{a, c}, {c, a}, {c, a}}), QList<bool>({false, true, true}));
    QCOMPARE(a->upstream, QList<Device *>({b, c, c}));
}

QTEST_GUILESS_MAIN(TestPlantGraph)
#include "tst_plantgraph.moc"
