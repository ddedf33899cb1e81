/*
 * Checks LinkOrder's answer to whether a new link would close a circle among devices against a
 * plain walk over the links. LinkOrder is given the devices and the whole plan of links first and
 * is then asked about each link in turn. Accepted links are made on the devices between the
 * questions, since the walk reads them there. Two small cases add a device linked to itself and
 * links made before the order was built.
 */
#include <QtTest>

#include <memory>
#include <vector>

#include "devices/anode.h"
#include "window/linkorder.h"

namespace {

// The plain answer: walking upstream from `from` meets `to`.
bool feedsFrom(aNode *start, aNode *target, QList<aNode *> &seen)
{
    // Tested before any link is followed, so a link from a device to itself counts as a circle
    // even when it has no links.
    if (start == target)
        return true;
    // Each device is walked once, so paths that meet again are not repeated. The caller must pass
    // an empty list for each question.
    if (seen.contains(start))
        return false;
    seen << start;
    for (aNode *u : std::as_const(start->upstream))
        if (feedsFrom(u, target, seen))
            return true;
    return false;
}

// Owns the devices; list holds the same ones in the same order as bare pointers, valid while this
// object lives.
struct Devices
{
    explicit Devices(int count)
    {
        for (int i = 0; i < count; ++i) {
            owned.emplace_back(new aNode(QString::number(i), QString(), Node, "Ar", 1.0, "n",
                                         QString(), QString(), i % 7, 0, 1, 1, nullptr));
            list << owned.back().get();
        }
    }
    std::vector<std::unique_ptr<aNode>> owned;
    QList<aNode *> list;
};

} // namespace

class TestLinkOrder : public QObject
{
    Q_OBJECT

private slots:
    void sameAnswersAsTheWalk_data();
    void sameAnswersAsTheWalk();
    void sameDeviceIsACircle();
    void linksAlreadyThere();
};

void TestLinkOrder::sameAnswersAsTheWalk_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("forwardOnly");
    // Odd seeds draw freely, even seeds draw plans without a circle.
    for (quint32 seed = 1; seed <= 30; ++seed)
        QTest::addRow("seed %u%s", seed, seed % 2 ? "" : ", never a circle")
            << seed << (seed % 2 == 0);
}

// Random links in random order, the refused ones left out, as the plant
// builder does; a plan without a circle takes the quick road.
void TestLinkOrder::sameAnswersAsTheWalk()
{
    QFETCH(quint32, seed);
    QFETCH(bool, forwardOnly);
    QRandomGenerator random(seed);
    const int count = 30 + random.bounded(40);
    Devices devices(count);
    QList<QPair<aNode *, aNode *>> planned;
    for (int k = 0; k < count * 2; ++k) {
        int a = random.bounded(count);
        int b = random.bounded(count);
        // Each link then runs from a lower index to a higher one, so no circle can arise: 9 to 4
        // becomes 4 to 9, and 5 to 5 is dropped.
        if (forwardOnly && a >= b) {
            if (a == b)
                continue;
            std::swap(a, b);
        }
        planned << qMakePair(devices.list.at(a), devices.list.at(b));
    }
    LinkOrder order(devices.list, planned);
    int refused = 0;
    for (const auto &[from, to] : std::as_const(planned)) {
        QList<aNode *> seen;
        // Both answers are taken before the link is made; afterwards the walk would find it.
        const bool expected = feedsFrom(from, to, seen);
        QCOMPARE(order.closesCycle(from, to), expected);
        if (expected) {
            ++refused;
            continue;
        }
        to->addUpstream(from);
        from->addDownstream(to);
    }
    // A plan without a circle must have every link accepted.
    if (forwardOnly)
        QCOMPARE(refused, 0);
}

void TestLinkOrder::sameDeviceIsACircle()
{
    Devices devices(3);
    aNode *a = devices.list.at(0);
    LinkOrder order(devices.list, {qMakePair(a, a)});
    QVERIFY(order.closesCycle(a, a));
}

void TestLinkOrder::linksAlreadyThere()
{
    Devices devices(4);
    aNode *a = devices.list.at(0), *b = devices.list.at(1), *c = devices.list.at(2);
    // c feeds b feeds a, made before the order is taken.
    a->addUpstream(b);
    b->addDownstream(a);
    b->addUpstream(c);
    c->addDownstream(b);
    // With c feeding b and b feeding a, a link from a to c closes the circle, while one from c to
    // a is only a shortcut. Neither is made here.
    LinkOrder order(devices.list, {qMakePair(a, c), qMakePair(c, a)});
    QVERIFY(order.closesCycle(a, c));
    QVERIFY(!order.closesCycle(c, a));
}

QTEST_MAIN(TestLinkOrder)
#include "tst_linkorder.moc"
