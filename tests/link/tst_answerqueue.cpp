#include <QTest>

#include "link/answerqueue.h"

// Answers waiting for room on the link: in order, within a limit per requester
// and one for all.
class TestAnswerQueue : public QObject
{
    Q_OBJECT

private slots:
    void keepsWithinLimits();
    void namesOnlySoManyDroppers();
};

void TestAnswerQueue::keepsWithinLimits()
{
    AnswerQueue queue(10, 25);
    QVERIFY(queue.add("a", "aaaa"));
    QVERIFY(queue.add("b", "bbbb"));
    QVERIFY(queue.add("a", "AAAAAA"));
    // a has 10 waiting: its next answer goes, b's still fit.
    QVERIFY(!queue.add("a", "x"));
    QVERIFY(queue.add("b", "BBBBBB"));
    QCOMPARE(queue.bytes(), qsizetype(20));
    // 25 for all: c has room of its own, but not the queue.
    QVERIFY(!queue.add("c", "cccccc"));
    QCOMPARE(queue.waitingFor("a"), qsizetype(10));
    QCOMPARE(queue.waitingFor("c"), qsizetype(0));

    QCOMPARE(queue.takeFirst(), QByteArray("aaaa"));
    QCOMPARE(queue.waitingFor("a"), qsizetype(6));
    QVERIFY(queue.add("a", "yyyy"));
    QByteArrayList rest;
    while (!queue.isEmpty())
        rest << queue.takeFirst();
    QCOMPARE(rest, (QByteArrayList{"bbbb", "AAAAAA", "BBBBBB", "yyyy"}));
    QCOMPARE(queue.bytes(), qsizetype(0));
    QCOMPARE(queue.waitingFor("a"), qsizetype(0));

    const QHash<QString, int> dropped = queue.takeDropped();
    QCOMPARE(dropped, (QHash<QString, int>{{"a", 1}, {"c", 1}}));
    QVERIFY(queue.takeDropped().isEmpty());
}

void TestAnswerQueue::namesOnlySoManyDroppers()
{
    AnswerQueue queue(1, 1);
    for (int i = 0; i < 1000; ++i)
        QVERIFY(!queue.add(QString("n%1").arg(i), "too long"));
    const QHash<QString, int> dropped = queue.takeDropped();
    QVERIFY(dropped.size() <= 17);
    int total = 0;
    for (int count : dropped)
        total += count;
    QCOMPARE(total, 1000);
    QVERIFY(dropped.value(QString()) > 0);
}

QTEST_GUILESS_MAIN(TestAnswerQueue)
#include "tst_answerqueue.moc"
