/*
 * Checks the CSV export by a round trip: a log is written, read by DataLogReader, exported through
 * TrendCsv::write into a buffer, and parsed again by the small parser below. The result is
 * compared with the names, times and values the log was made from. The quoting of a single field
 * is tested on its own as well.
 */
#include <QtTest>

#include "trend/datalogreader.h"
#include "trend/trendcsv.h"
#include "trendfixture.h"

namespace {

// RFC 4180 as spreadsheets read it: quoted fields may hold commas and quotes.
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    // While this is set, commas and line ends belong to the field and do not end it.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Two quotes inside a quoted field stand for one, and ++i steps over the second. So
            // "say ""hi""" in the file becomes say "hi".
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                field += text.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                field += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
        } else if (c == QLatin1Char('\n')) {
            row.append(field);
            rows.append(row);
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // Text after the last line end is dropped, so an export whose last row lacks its line end
    // comes out one row short.
    return rows;
}

} // namespace

class TestTrendCsv : public QObject
{
    Q_OBJECT

private slots:
    void everyValueRoundTrips();
    void fieldsAreQuotedWhereNeeded_data();
    void fieldsAreQuotedWhereNeeded();

private:
    QTemporaryDir dir;
};

void TestTrendCsv::everyValueRoundTrips()
{
    // A comma, quotes, a leading blank and non-ASCII text all have to survive the trip.
    const QStringList names{"Ar, main", "He \"pure\"", " N2", "日本", "V1"};
    const QList<QStringList> values{{"1.25e+06", "0.5", "-3", "1e-05", "1"},
                                    {"0", "123456", "2.5e-07", "99.9", "0"},
                                    {"0", "123456", "2.5e-07", "99.9", "0"}};
    const qint64 t = noon();
    // The last two rows have equal values and the same whole second. Both must be exported, and
    // only the milliseconds in the first column tell them apart.
    const QList<qint64> times{t + 7, t + 1000, t + 1999};
    QByteArray log = headerLine(names);
    for (qsizetype i = 0; i < values.size(); ++i)
        log += dataLine(times.at(i), values.at(i));
    log += "torn\n";
    const QString path = dir.filePath(QStringLiteral("round.log"));
    QVERIFY(writeFile(path, log));

    DataLogReader reader;
    QVERIFY(reader.open(path));
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY2(TrendCsv::write(reader, out, &error), qPrintable(error));
    // Asked after write, because it is write that draws the lines from the reader.
    QCOMPARE(reader.skippedLines(), 1);

    const QList<QStringList> rows = parseCsv(QString::fromUtf8(out.data()));
    QCOMPARE(rows.size(), values.size() + 1);
    QCOMPARE(rows.at(0), QStringList({"time", "unix_seconds"}) + names);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QStringList &row = rows.at(i + 1);
        QCOMPARE(row.size(), names.size() + 2);
        QCOMPARE(row.at(0),
                 QDateTime::fromMSecsSinceEpoch(times.at(i)).toString(Qt::ISODateWithMs));
        QCOMPARE(row.at(1), QString::number(times.at(i) / 1000));
        // The first two columns are the times, hence c + 2. Comparing as numbers allows a value to
        // be written in another form.
        for (qsizetype c = 0; c < names.size(); ++c)
            QCOMPARE(row.at(c + 2).toDouble(), values.at(i).at(c).toDouble());
    }
}

void TestTrendCsv::fieldsAreQuotedWhereNeeded_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("plain") << "MFC1" << QByteArray("MFC1");
    QTest::newRow("comma") << "a,b" << QByteArray("\"a,b\"");
    QTest::newRow("quote") << "say \"hi\"" << QByteArray("\"say \"\"hi\"\"\"");
    // A blank at the edge calls for quotes, one inside the text does not.
    QTest::newRow("edge blank") << "x " << QByteArray("\"x \"");
    QTest::newRow("inner blank") << "x y" << QByteArray("x y");
    QTest::newRow("non-ASCII") << "流量" << QString("流量").toUtf8();
}

void TestTrendCsv::fieldsAreQuotedWhereNeeded()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, field);
    QCOMPARE(TrendCsv::field(text), field);
}

QTEST_GUILESS_MAIN(TestTrendCsv)
#include "tst_trendcsv.moc"
