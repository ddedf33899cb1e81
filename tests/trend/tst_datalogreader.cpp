/*
 * Writes small logs into a temporary directory and reads them back at two levels. DataLogReader is
 * opened, gives the column names and then one line per call of next until it returns false, while
 * it counts good and skipped lines. TrendLog loads a whole file and sorts its columns into flows,
 * valves and sensors. The lines are built by the helpers in trendfixture.h, so the expected times
 * and values are known exactly.
 */
#include <QtTest>

#include "trend/datalogreader.h"
#include "trend/trendlog.h"
#include "trendfixture.h"

namespace {

// Data lines under this header need exactly three values; the malformed rows below break that on
// purpose.
const QStringList plant{QStringLiteral("MFC1"), QStringLiteral("MFC2"), QStringLiteral("V1")};

} // namespace

class TestDataLogReader : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refusesWhatIsNoDataLog_data();
    void refusesWhatIsNoDataLog();
    void overlongLineIsSkipped();
    void valvesAreTheZeroOneColumnsAtTheEnd();
    void knownValvesDecideTheSplit();
    void sensorsAreTheUnitColumnsAtTheEnd_data();
    void sensorsAreTheUnitColumnsAtTheEnd();

private:
    QTemporaryDir dir;
};

void TestDataLogReader::reads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<qint64>("lines");
    QTest::addColumn<qint64>("skipped");
    // The values and time of the last good line. They are not compared when a row expects no data
    // lines, so the empty list and zero of "header only" are mere fillers.
    QTest::addColumn<QList<double>>("lastValues");
    QTest::addColumn<qint64>("lastMsecs");

    const qint64 t = noon();
    const QByteArray head = headerLine(plant);
    QTest::newRow("header only") << head << plant << 0LL << 0LL << QList<double>() << 0LL;
    // The first column holds whole seconds only, so the 230 ms in t + 1230 can come from nowhere
    // but the stamp at the end.
    QTest::newRow("trailing stamp column")
        << head + dataLine(t + 5, {"1", "2", "0"}) + dataLine(t + 1230, {"3.5", "0", "1"}) << plant
        << 2LL << 0LL << QList<double>{3.5, 0, 1} << t + 1230;
    QTest::newRow("other plant") << headerLine({"Ar line", "N2"}) + dataLine(t + 100, {"7", "1"})
                                 << QStringList{"Ar line", "N2"} << 1LL << 0LL
                                 << QList<double>{7, 1} << t + 100;
    // With no devices a data line is just the seconds and the stamp, and it still counts as a
    // line.
    QTest::newRow("no devices") << QByteArray("#Time\n") + dataLine(t + 999, {}) << QStringList()
                                << 1LL << 0LL << QList<double>() << t + 999;
    QTest::newRow("general format values") << head + dataLine(t, {"1.25e+06", "0.5", "1"}) << plant
                                           << 1LL << 0LL << QList<double>{1.25e+06, 0.5, 1} << t;
    // Twelve bytes keep the ten digits of the seconds, the tab and the "4". The rest counts as one
    // skipped line, and the line before it remains the last good one.
    QTest::newRow("torn last line")
        << head + dataLine(t, {"1", "2", "0"}) + dataLine(t + 10, {"4", "5", "1"}).left(12) << plant
        << 1LL << 1LL << QList<double>{1, 2, 0} << t;
    QByteArray crlf = head + dataLine(t + 20, {"1", "2", "0"});
    // The header gets the new line ends as well, so the name V1 must come out without a carriage
    // return.
    crlf.replace("\n", "\r\n");
    QTest::newRow("CR LF line ends")
        << crlf << plant << 1LL << 0LL << QList<double>{1, 2, 0} << t + 20;
    // Eight lines are bad: a value that is no number, one value too few, one too many, an empty
    // value, seconds with a fraction, a stamp without its "#", an empty line and a second header.
    // The good line after them shows that reading goes on.
    QTest::newRow("malformed lines")
        << head + dataLine(t, {"1", "x2", "0"}) + dataLine(t, {"1", "2"}) +
               dataLine(t, {"1", "2", "0", "3"}) + dataLine(t, {"1", "", "0"}) +
               QByteArray("12.5\t1\t2\t0\t# 26/12/31 12.00.00.00\n") +
               QByteArray("1798718400\t1\t2\t0\t26/12/31 12.00.00.00\n") + "\n" + head +
               dataLine(t + 40, {"9", "8", "1"})
        << plant << 1LL << 8LL << QList<double>{9, 8, 1} << t + 40;
}

void TestDataLogReader::reads()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, names);
    QFETCH(qint64, lines);
    QFETCH(qint64, skipped);
    QFETCH(QList<double>, lastValues);
    QFETCH(qint64, lastMsecs);
    // Every row uses the same name; opening for writing empties the file, so nothing is left over
    // from the row before.
    const QString path = dir.filePath(QStringLiteral("read.log"));
    QVERIFY(writeFile(path, content));

    DataLogReader reader;
    QVERIFY2(reader.open(path), qPrintable(reader.errorText()));
    QCOMPARE(reader.names(), names);
    DataLogLine line;
    DataLogLine last;
    // The same line object is passed to each call, so the latest good line is copied out of it.
    while (reader.next(line))
        last = line;
    QCOMPARE(reader.dataLines(), lines);
    QCOMPARE(reader.skippedLines(), skipped);
    // Skipped lines are counted but are no error.
    QVERIFY(reader.errorText().isEmpty());
    if (lines > 0) {
        QCOMPARE(last.values, lastValues);
        QCOMPARE(last.msecs(), lastMsecs);
    }
}

void TestDataLogReader::refusesWhatIsNoDataLog_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty file") << QByteArray() << "it is empty";
    QTest::newRow("message log") << QByteArray("2026/12/31 12:00:00 started\n")
                                 << "does not begin with \"#Time\"";
    // This begins with the bytes of "#Time", so comparing a prefix is not enough: the whole first
    // column has to match.
    QTest::newRow("header of a longer name")
        << QByteArray("#Timestamp\tA\n") << "does not begin with \"#Time\"";
}

void TestDataLogReader::refusesWhatIsNoDataLog()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = dir.filePath(QStringLiteral("bad.log"));
    QVERIFY(writeFile(path, content));
    DataLogReader reader;
    QVERIFY(!reader.open(path));
    QVERIFY2(reader.errorText().contains(message), qPrintable(reader.errorText()));
    QVERIFY(reader.errorText().contains(path));

    // A path that does not exist must give a different message from a file with the wrong content.
    DataLogReader missing;
    QVERIFY(!missing.open(dir.filePath(QStringLiteral("none.log"))));
    QVERIFY(missing.errorText().contains(QStringLiteral("cannot open")));
}

void TestDataLogReader::overlongLineIsSkipped()
{
    const QString path = dir.filePath(QStringLiteral("long.log"));
    const qint64 t = noon();
    // One line of 20971520 bytes stands between the header and a good line. It must count as a
    // single skipped line, not as several pieces, and the good line after it must still be found.
    QVERIFY(writeFile(path, headerLine(plant) + QByteArray(20 << 20, '7') + '\n' +
                                dataLine(t, {"1", "2", "1"})));
    DataLogReader reader;
    QVERIFY(reader.open(path));
    DataLogLine line;
    QVERIFY(reader.next(line));
    QCOMPARE(line.values, (QList<double>{1, 2, 1}));
    QVERIFY(!reader.next(line));
    QCOMPARE(reader.skippedLines(), 1);
}

void TestDataLogReader::valvesAreTheZeroOneColumnsAtTheEnd()
{
    const QString path = dir.filePath(QStringLiteral("kinds.log"));
    const qint64 t = noon();
    const QStringList names{"MFC1", "MFC2", "V1", "V2"};
    // The third line is 250 ms earlier than the first, as after a clock was set back.
    QVERIFY(writeFile(path, headerLine(names) + dataLine(t, {"0", "0", "0", "1"}) +
                                dataLine(t + 500, {"2.5", "0", "1", "1"}) +
                                dataLine(t - 250, {"2.5", "1", "1", "0"})));
    TrendLog log;
    QVERIFY2(log.load(path), qPrintable(log.errorText));
    QCOMPARE(log.flows.size(), 1);
    QCOMPARE(log.flows.at(0).name, QStringLiteral("MFC1"));
    // MFC2 is among the valves because it only ever holds 0 or 1 and no known valves were passed
    // to load. MFC1 stays a flow because it reaches 2.5.
    QCOMPARE(log.valves.size(), 3);
    QCOMPARE(log.valves.at(2).name, QStringLiteral("V2"));
    QCOMPARE(log.firstMsecs, t - 250);
    QCOMPARE(log.lastMsecs, t + 500);
    // Repeated values are one point; a clock that went back is put in order.
    const QList<TrendPoint> &v2 = log.valves.at(2).points;
    // In order of time V2 is 0, 1 and 1, and the repeated 1 adds no point.
    QCOMPARE(v2.size(), 2);
    QCOMPARE(v2.at(0).msecs, t - 250);
    QCOMPARE(v2.at(0).value, 0.0);
    double value = -1;
    // A value holds until the next point: 1 ms before the change to 2.5 it is still 0, where a
    // straight line between the points would be close to 2.5. Before the first point there is no
    // value.
    QVERIFY(log.flows.at(0).valueAt(t + 499, &value));
    QCOMPARE(value, 0.0);
    QVERIFY(log.flows.at(0).valueAt(t + 500, &value));
    QCOMPARE(value, 2.5);
    QVERIFY(!log.flows.at(0).valueAt(t - 251, &value));
}

void TestDataLogReader::knownValvesDecideTheSplit()
{
    const QString path = dir.filePath(QStringLiteral("idle.log"));
    QVERIFY(writeFile(path, headerLine({"MFC1", "V1"}) + dataLine(noon(), {"0", "1"})));
    TrendLog log;
    // Both columns hold only 0 or 1, so the values alone cannot tell the flow from the valve; the
    // known name does.
    QVERIFY(log.load(path, {"V1"}));
    QCOMPARE(log.flows.size(), 1);
    QCOMPARE(log.valves.size(), 1);
    // No column is called V9, so the split falls back on the values and both columns become
    // valves. That flows is now empty also shows that a second load replaces the first result.
    QVERIFY(log.load(path, {"V9"}));
    QCOMPARE(log.flows.size(), 0);
}

void TestDataLogReader::sensorsAreTheUnitColumnsAtTheEnd_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("knownValves");
    QTest::addColumn<QStringList>("flows");
    QTest::addColumn<QStringList>("valves");
    QTest::addColumn<QStringList>("sensors");
    const QStringList none;
    QTest::newRow("no sensors") << QStringList{"MFC1", "V1"} << QStringList{"2", "1"} << none
                                << QStringList{"MFC1"} << QStringList{"V1"} << none;
    // The switch holds 1 as a valve might, but the unit in its heading makes it a sensor, and V1
    // before it is still found.
    QTest::newRow("a switch after the valves")
        << QStringList{"MFC1", "V1", "EXH [-]"} << QStringList{"2", "1", "1"} << none
        << QStringList{"MFC1"} << QStringList{"V1"} << QStringList{"EXH [-]"};
    // PT1 has no number yet, and its column must be listed all the same.
    QTest::newRow("pressure, gas and switch, no value yet")
        << QStringList{"MFC1", "V1", "V2", "PT1 [kPa]", "GD1 [ppm]", "EXH [-]"}
        << QStringList{"2", "0", "1", "nan", "0", "1"} << none << QStringList{"MFC1"}
        << QStringList{"V1", "V2"} << QStringList{"PT1 [kPa]", "GD1 [ppm]", "EXH [-]"};
    // MFC1 and V1 are both 0, so the known valve is needed here as well, with a sensor column
    // behind it.
    QTest::newRow("sensors, known valves")
        << QStringList{"MFC1", "V1", "PT1 [kPa]"} << QStringList{"0", "0", "1"} << QStringList{"V1"}
        << QStringList{"MFC1"} << QStringList{"V1"} << QStringList{"PT1 [kPa]"};
    // "V [1]" looks like a sensor's heading, but V2 after it has no unit. Sensors are the unbroken
    // run at the end, so there are none here.
    QTest::newRow("a bracket inside a valve's name, not at the end")
        << QStringList{"MFC1", "V [1]", "V2"} << QStringList{"3", "1", "0"} << none
        << QStringList{"MFC1"} << QStringList{"V [1]", "V2"} << none;
    QTest::newRow("sensors only") << QStringList{"PT1 [kPa]"} << QStringList{"101.3"} << none
                                  << none << none << QStringList{"PT1 [kPa]"};
}

// Sensor columns are headed "NAME [UNIT]" and come last; the valves are
// found before them as without sensors.
void TestDataLogReader::sensorsAreTheUnitColumnsAtTheEnd()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    QFETCH(QStringList, knownValves);
    const QString path = dir.filePath(QStringLiteral("sensors.log"));
    QVERIFY(writeFile(path, headerLine(names) + dataLine(noon(), values)));
    TrendLog log;
    QVERIFY2(log.load(path, knownValves), qPrintable(log.errorText));
    // Reduces the series to their names, so that each comparison covers number, order and kind of
    // the columns.
    const auto namesOf = [](const QList<TrendSeries> &series) {
        QStringList out;
        for (const TrendSeries &one : series)
            out << one.name;
        return out;
    };
    // QTEST fetches the expected value from the data column of that name, so these three need no
    // QFETCH.
    QTEST(namesOf(log.flows), "flows");
    QTEST(namesOf(log.valves), "valves");
    QTEST(namesOf(log.sensors), "sensors");
}

QTEST_GUILESS_MAIN(TestDataLogReader)
#include "tst_datalogreader.moc"
