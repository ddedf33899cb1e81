/*
 * Checks the byte-level paths of the server against slower code that does the same work. RouteView
 * is held against RouteHeader and LineCutter against LineReader, by feeding both sides the same
 * bytes and comparing the results. LineQueue has no counterpart here, so its test numbers the
 * lines and checks which numbers come out. The random tests use fixed seeds, so a failure comes
 * back on the next run.
 */
#include <QRandomGenerator>
#include <QTest>

#include "link/linereader.h"
#include "kavixserver/linecutter.h"
#include "kavixserver/linequeue.h"
#include "kavixserver/routeheader.h"
#include "kavixserver/routeview.h"

namespace {

QString text(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

// Where the fast reading takes a line, it reads what the plain one reads.
void compareWithHeader(const QByteArray &line)
{
    // Only one direction is checked. A line that scan refuses ends the comparison at once,
    // whatever RouteHeader makes of it; a line that scan accepts must be valid for RouteHeader
    // too.
    RouteView view;
    if (!RouteView::scan(line, &view))
        return;
    const RouteHeader header = RouteHeader::parse(line);
    QVERIFY2(header.valid, line.constData());
    QCOMPARE(text(view.from), header.from);
    QCOMPARE(text(view.fromNode), header.fromNode);
    QCOMPARE(text(view.to), header.to);
    QCOMPARE(text(view.toNode), header.toNode);
    // Without simple, only the four names are compared and the body is left out.
    if (view.simple)
        QCOMPARE(text(view.body), header.body);
}

} // namespace

// The server's byte-level fast paths against the plain code they stand for.
class TestKavixServerPaths : public QObject
{
    Q_OBJECT

private slots:
    void routeViewReadsAsRouteHeader_data();
    void routeViewReadsAsRouteHeader();
    void routeViewOverEveryShortLine();
    void lineCutterCutsAsLineReader();
    void lineQueueLosesOldestWholeLines();
};

void TestKavixServerPaths::routeViewReadsAsRouteHeader_data()
{
    QTest::addColumn<QByteArray>("line");
    // The expected return value of scan. Rows with false pin down the refusal itself, since
    // compareWithHeader compares nothing for them.
    QTest::addColumn<bool>("fast");
    QTest::newRow("plain") << QByteArray("term1>term2 Hello 1") << true;
    QTest::newRow("sub-nodes") << QByteArray("term1.7>term2.x SetGas Ar 20") << true;
    QTest::newRow("event") << QByteArray("mfc2.ch1>System _Ev_ChangedValue 4.5") << true;
    QTest::newRow("tab after receiver") << QByteArray("a>b\tX") << true;
    QTest::newRow("blanks inside") << QByteArray("a>b  X\t Y ") << true;
    QTest::newRow("leading blank") << QByteArray(" a>b X") << false;
    QTest::newRow("blanks only after receiver") << QByteArray("a>b  \t") << false;
    QTest::newRow("no command") << QByteArray("a>b") << false;
    QTest::newRow("no sender") << QByteArray(">b X") << false;
    QTest::newRow("no receiver") << QByteArray("a> X") << false;
    QTest::newRow("dot first") << QByteArray(".a>b X") << false;
    QTest::newRow("receiver dot first") << QByteArray("a>.b X") << false;
    QTest::newRow("> after blank") << QByteArray("a b>c X") << false;
    QTest::newRow("two >") << QByteArray("a>b>c X") << true;
    // The same two bytes outside ASCII are refused in the sender here and accepted in the body in
    // the next row.
    QTest::newRow("UTF-8 sender") << QByteArray("\xc3\xa9>b X") << false;
    QTest::newRow("UTF-8 body") << QByteArray("a>b \xc3\xa9 1") << true;
    QTest::newRow("invalid UTF-8 body") << QByteArray("a>b \xff") << true;
    QTest::newRow("control in receiver") << QByteArray("a>b\x01 X") << false;
    QTest::newRow("carriage return") << QByteArray("a>b X\r") << true;
    QTest::newRow("vertical tab after receiver") << QByteArray("a>b\vX") << false;
}

void TestKavixServerPaths::routeViewReadsAsRouteHeader()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, fast);
    RouteView view;
    QCOMPARE(RouteView::scan(line, &view), fast);
    compareWithHeader(line);
}

// Every line of up to six bytes from an alphabet of the bytes that matter.
void TestKavixServerPaths::routeViewOverEveryShortLine()
{
    // Eight bytes and lengths from zero to six give 299593 lines, the empty one included.
    const QByteArray alphabet("a.> \t_\x01\xc3");
    QByteArray line;
    std::function<void(int)> grow = [&](int left) {
        compareWithHeader(line);
        // A failed check in compareWithHeader returns only from that function, so the failure has
        // to be asked for here. Without this the recursion would run on through the remaining
        // lines.
        if (QTest::currentTestFailed() || left == 0)
            return;
        for (const char c : alphabet) {
            line.append(c);
            grow(left - 1);
            // Takes the byte off again, so that the next one is tried on the same prefix.
            line.chop(1);
        }
    };
    grow(6);
}

// Random streams cut at random points: the same lines, drops and rest.
void TestKavixServerPaths::lineCutterCutsAsLineReader()
{
    QRandomGenerator random(7);
    for (int round = 0; round < 3000; ++round) {
        // The upper bound of bounded is exclusive, so the limit is 1 to 11. With one byte in four
        // a line end, lines fall on both sides of it.
        const qsizetype limit = random.bounded(1, 12);
        QByteArray stream;
        const int length = random.bounded(0, 80);
        for (int i = 0; i < length; ++i)
            stream.append(random.bounded(4) == 0 ? '\n' : char('a' + random.bounded(3)));
        LineReader reader(limit);
        LineCutter cutter(limit);
        QByteArrayList expected;
        QByteArrayList got;
        int droppedExpected = 0;
        int droppedGot = 0;
        for (qsizetype at = 0; at < stream.size();) {
            const qsizetype size = qMin<qsizetype>(random.bounded(1, 20), stream.size() - at);
            expected << reader.feed(stream.mid(at, size));
            // The callback gets a view that owns no bytes, so the line is copied before it is
            // stored.
            cutter.feed(
                stream.constData() + at, size,
                [&](QByteArrayView line) { got << line.toByteArray(); }, [] { return true; });
            droppedExpected += reader.takeDroppedCount();
            droppedGot += cutter.takeDroppedCount();
            // Compared after each chunk, so a difference in the unfinished line shows where it
            // arises and not only at the end of the stream.
            QCOMPARE(cutter.pendingBytes(), reader.pendingBytes());
            at += size;
        }
        QCOMPARE(got, expected);
        QCOMPARE(droppedGot, droppedExpected);
    }
}

// Lines appended faster than they are taken: what leaves is whole lines in
// order, the newest kept, the one partly taken never cut.
void TestKavixServerPaths::lineQueueLosesOldestWholeLines()
{
    QRandomGenerator random(11);
    const qsizetype limit = 200;
    LineQueue queue(limit);
    QByteArray taken;
    int lost = 0;
    const int count = 5000;
    for (int i = 0; i < count; ++i) {
        lost += queue.append(QByteArray("line "), QByteArray::number(i));
        QVERIFY(queue.pendingBytes() <= limit + 16);
        // Taking happens in about one round of three and averages 15 bytes, some 5 bytes a round
        // against nearly 10 appended. The queue therefore fills up and has to lose lines, as the
        // last check demands.
        if (random.bounded(3) == 0) {
            const qsizetype size = qMin<qsizetype>(random.bounded(1, 30), queue.pendingBytes());
            taken.append(queue.data(), size);
            queue.consume(size);
        }
    }
    taken.append(queue.data(), queue.pendingBytes());
    queue.consume(queue.pendingBytes());
    QVERIFY(queue.isEmpty());
    QVERIFY(taken.endsWith('\n'));
    // The final line end is removed first; otherwise split would add an empty last entry, which
    // would upset the count and the prefix check.
    const QByteArrayList lines = taken.chopped(1).split('\n');
    QCOMPARE(lines.size() + lost, count);
    int previous = -1;
    for (const QByteArray &line : lines) {
        QVERIFY2(line.startsWith("line "), line.constData());
        bool ok = false;
        const int number = line.mid(5).toInt(&ok);
        // Two lines run together would fail toInt, and a repeated or misplaced line would fail the
        // comparison.
        QVERIFY(ok && number > previous);
        previous = number;
    }
    QCOMPARE(previous, count - 1);
    QVERIFY(lost > 0);
}

QTEST_GUILESS_MAIN(TestKavixServerPaths)
#include "tst_kavixserverpaths.moc"
