/*
 * Feeds the same bytes to LineReader by pushing pieces with feed() and by pulling from a QBuffer
 * with readLine(), and compares the lines and the dropped count with one expected result.
 */
#include <QBuffer>
#include <QTest>

#include "link/linereader.h"

// Both ways of cutting lines, pushed bytes and a buffering device, give the
// same lines: a line over the limit (line feed not counted) goes whole.
class TestLineReader : public QObject
{
    Q_OBJECT

private slots:
    void cutsLines_data();
    void cutsLines();
};

void TestLineReader::cutsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<int>("dropped");
    const QByteArray ten(10, 'x');
    QTest::newRow("two lines") << QByteArray("a>b X\nc>d Y\n") << 10
                               << QByteArrayList{"a>b X", "c>d Y"} << 0;
    QTest::newRow("at the limit") << ten + "\n" << 10 << QByteArrayList{ten} << 0;
    // Ten x and a y make 11 bytes against a limit of 10, so the line is dropped and counted once.
    QTest::newRow("a byte over the limit, then a line") << ten + "y\nc>d Y\n"
                                                        << 10 << QByteArrayList{"c>d Y"} << 1;
    // If only the first bytes were cut off, the rest would pass for a genuine message from vb1.
    QTest::newRow("forged tail of a long line") << QByteArray(100, 'z') + "vb1>P.5 @IsOn 5 0\nok\n"
                                                << 10 << QByteArrayList{"ok"} << 1;
    // Only the line feed is removed; a carriage return stays in the line and empty lines are
    // delivered.
    QTest::newRow("empty lines and a carriage return")
        << QByteArray("\n\r\na\r\n") << 10 << QByteArrayList{"", "\r", "a\r"} << 0;
    QTest::newRow("two long lines in a row")
        << QByteArray(30, 'a') + "\n" + QByteArray(11, 'b') + "\nend\n"
        << 10 << QByteArrayList{"end"} << 2;
    QTest::newRow("partial line waits") << QByteArray("a\nb") << 10 << QByteArrayList{"a"} << 0;
}

void TestLineReader::cutsLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, limit);
    QFETCH(QByteArrayList, lines);
    QFETCH(int, dropped);

    // Tries every piece size from one byte to the whole input, so line ends and the limit fall on
    // each possible boundary.
    for (qsizetype piece = 1; piece <= bytes.size(); ++piece) {
        LineReader pushed(limit);
        QByteArrayList got;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            got += pushed.feed(bytes.mid(at, piece));
        QCOMPARE(got, lines);
        QCOMPARE(pushed.takeDroppedCount(), dropped);
    }

    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    LineReader pulled(limit);
    QByteArrayList got;
    QByteArrayView line;
    while (pulled.readLine(&device, &line))
        got << line.toByteArray();
    QCOMPARE(got, lines);
    QCOMPARE(pulled.takeDroppedCount(), dropped);
}

QTEST_GUILESS_MAIN(TestLineReader)
#include "tst_linereader.moc"
