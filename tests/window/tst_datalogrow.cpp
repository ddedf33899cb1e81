/*
 * Checks that a DataLogRow, which takes one change at a time, holds the same bytes as a line built
 * from nothing. Each data row gives the starting columns and a list of changes. The test applies
 * every change both to Plain, which keeps bare values and makes its line anew on each call, and to
 * the row, and then compares the two lines. Both must start from the same values and get the
 * changes in the same order. Some lists are written by hand for texts that grow and shrink, others
 * are drawn from fixed seeds.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include <QRandomGenerator>

#include "window/datalogrow.h"

namespace {

// One change between two records: a column of a device, or the time.
struct Change
{
    enum Kind { Flow, Valve, Sensor, Seconds, Stamp } kind;
    // Counts within its own kind, so flow 0 and valve 0 are different columns. Seconds and Stamp
    // do not use it.
    qsizetype index;
    // One double serves every kind: 0 or 1 for a valve, a whole number of seconds, or the
    // milliseconds 0 to 999 of a stamp. Whole numbers of this size pass through a double exactly.
    double value;
};

using Changes = QList<Change>;

// The state of every column, and the line built from it the plain way:
// every column's text made again and appended.
struct Plain
{
    QList<double> flows;
    QList<bool> valves;
    QList<double> sensors;
    // A new DataLogRow must start from the same zero, as the test compares the lines before it
    // sets any seconds.
    qint64 seconds = 0;
    QString stamp;

    QByteArray line() const
    {
        // The order is seconds, flows, valves, sensors, stamp, with a tab between columns. At
        // second 0, a flow of 1.5 and an open valve give 0, 1.5 and 1 before the stamp.
        QString text = QString::number(seconds);
        for (const double flow : flows)
            text += QLatin1Char('\t') + QStringLiteral("%1").arg(flow);
        for (const bool on : valves)
            text += on ? QLatin1String("\t1") : QLatin1String("\t0");
        for (const double value : sensors)
            text += QLatin1Char('\t') + QStringLiteral("%1").arg(value);
        return (text + QLatin1Char('\t') + stamp + QLatin1Char('\n')).toUtf8();
    }
};

// The stamp up to its milliseconds, which the test hands to the row as a separate part.
const QString secondPart = QStringLiteral("# 26/12/31 09.00.05.");

// The texts run from one character to eleven, 0 against 1.23457e+06. The sum 0.1 + 0.2 is not
// exactly 0.3 but is written as 0.3.
const double flowValues[] = {0.0,
                             -0.0,
                             1.5,
                             12.5,
                             9.9,
                             100.0,
                             -3.25,
                             1234567.8,
                             1e-7,
                             1e300,
                             std::nan(""),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             0.1 + 0.2};

// Changes drawn at random, values from those whose texts differ in length.
Changes drawn(int count, qsizetype flows, qsizetype valves, quint32 seed, qsizetype sensors = 0)
{
    // A given seed yields the same changes on every run, so a failure can be repeated.
    QRandomGenerator random(seed);
    Changes changes;
    for (int i = 0; i < count; ++i) {
        // Ten outcomes without sensors, twelve with them. Only 10 and 11 lead to a sensor, so no
        // index is drawn from an empty group.
        const int pick = random.bounded(sensors > 0 ? 12 : 10);
        // With both kinds of device, 0 to 4 is a flow and 5 to 7 a valve. Without controllers 0 to
        // 4 fall through to the valves; without valves 5 to 7 change only the stamp, as 9 does.
        if (pick < 5 && flows > 0)
            changes.append({Change::Flow, random.bounded(flows),
                            flowValues[random.bounded(int(std::size(flowValues)))]});
        else if (pick < 8 && valves > 0)
            changes.append({Change::Valve, random.bounded(valves), double(random.bounded(2))});
        else if (pick == 8)
            changes.append({Change::Seconds, 0, double(random.bounded(-100000, 2000000000))});
        else if (pick > 9)
            changes.append({Change::Sensor, random.bounded(sensors),
                            flowValues[random.bounded(int(std::size(flowValues)))]});
        // Each round ends with a new stamp, so a count of 2000 gives between 2000 and 4000
        // changes.
        changes.append({Change::Stamp, 0, double(random.bounded(1000))});
    }
    return changes;
}

} // namespace

// QTest carries table data by metatype, so the list type is declared to Qt, outside the unnamed
// namespace because the macro specialises one of Qt's templates.
Q_DECLARE_METATYPE(Changes)

class TestDataLogRow : public QObject
{
    Q_OBJECT

private slots:
    void splicedLineIsThePlainOne_data();
    void splicedLineIsThePlainOne();
};

void TestDataLogRow::splicedLineIsThePlainOne_data()
{
    QTest::addColumn<QList<double>>("flows");
    QTest::addColumn<QList<bool>>("valves");
    QTest::addColumn<Changes>("changes");
    QTest::addColumn<QList<double>>("sensors");
    const auto f = [](qsizetype i, double v) { return Change{Change::Flow, i, v}; };
    const auto v = [](qsizetype i, bool on) { return Change{Change::Valve, i, double(on)}; };
    const auto p = [](qsizetype i, double v) { return Change{Change::Sensor, i, v}; };
    const auto s = [](qint64 n) { return Change{Change::Seconds, 0, double(n)}; };
    const auto ms = [](int n) { return Change{Change::Stamp, 0, double(n)}; };
    const double nan = std::nan("");

    // The second count leads the line, so going from ten digits to the two characters of -2 moves
    // everything behind it.
    QTest::newRow("no devices, the time only")
        << QList<double>{} << QList<bool>{}
        << Changes{ms(0), s(1798707605), ms(999), s(-2), ms(5), s(0), ms(1)} << QList<double>{};
    // The flow's text goes 0, 1.5, 1.23457e+06, -0, nan, nan, 9.9, 10.
    QTest::newRow("one controller, texts growing and shrinking")
        << QList<double>{0.0} << QList<bool>{}
        << Changes{f(0, 1.5), ms(1), f(0, 1234567.8), ms(2), f(0, -0.0), ms(3),    f(0, nan), ms(4),
                   f(0, nan), ms(5), f(0, 9.9),       ms(6), f(0, 10.0), s(12345), ms(7)}
        << QList<double>{};
    // Opening the valve a second time must leave the line as it is.
    QTest::newRow("one valve") << QList<double>{} << QList<bool>{false}
                               << Changes{v(0, true), ms(1), v(0, true), ms(2), v(0, false), ms(3)}
                               << QList<double>{};
    // Flows 0 and 3 and valves 0 and 5 are the edges of their groups, where a wrong offset would
    // reach into the neighbouring column.
    QTest::newRow("demo plant, first and last columns")
        << QList<double>{0, 0, 0, 0} << QList<bool>{false, false, false, false, false, false}
        << Changes{f(0, 12.5), ms(10),      f(3, 100), ms(11),      v(0, true), ms(12),
                   v(5, true), ms(13),      f(3, 9.9), ms(14),      f(0, 0),    s(1798707606),
                   ms(0),      f(1, 1e300), ms(1),     v(5, false), ms(2)}
        << QList<double>{};
    // The counts given to drawn must match the list lengths, here 4 and 6, or an index could lie
    // past the end.
    QTest::newRow("demo plant, at random")
        << QList<double>{0, 0, 0, 0} << QList<bool>{false, false, false, false, false, false}
        << drawn(2000, 4, 6, 1) << QList<double>{};
    QTest::newRow("controllers only, from shown flows")
        << QList<double>{1.5, nan, -0.0, 7.95, 1e-7} << QList<bool>{} << drawn(500, 5, 0, 2)
        << QList<double>{};
    QTest::newRow("valves only, some open") << QList<double>{} << QList<bool>{true, false, true}
                                            << drawn(500, 0, 3, 3) << QList<double>{};
    QTest::newRow("1000 devices, at random") << QList<double>(200, 0.0) << QList<bool>(600, false)
                                             << drawn(3000, 200, 600, 4) << QList<double>{};
    // The sensor starts as nan, so its first value replaces three characters with the five of
    // 101.3.
    QTest::newRow("one sensor, no value yet, then values")
        << QList<double>{} << QList<bool>{} << Changes{p(0, 101.3), ms(1), p(0, 0), ms(2)}
        << QList<double>{nan};
    QTest::newRow("demo plant with sensors, last columns")
        << QList<double>{0, 0, 0, 0} << QList<bool>{false, false, false, false, false, false}
        << Changes{p(2, 1.0),  ms(1), f(3, 1e300), ms(2), v(5, true),      ms(3),
                   p(0, 14.7), ms(4), p(2, 0),     ms(5), p(0, 1234567.8), ms(6)}
        << QList<double>{nan, nan, nan};
    QTest::newRow("demo plant with sensors, at random")
        << QList<double>{0, 0, 0, 0} << QList<bool>{false, false, false, false, false, false}
        << drawn(3000, 4, 6, 5, 3) << QList<double>{nan, 0.0, 1.0};
}

// After every change the kept line is, byte for byte, the line built afresh.
void TestDataLogRow::splicedLineIsThePlainOne()
{
    QFETCH(QList<double>, flows);
    QFETCH(QList<bool>, valves);
    QFETCH(Changes, changes);
    QFETCH(QList<double>, sensors);
    Plain plain{flows, valves, sensors, 0, secondPart};
    DataLogRow row(flows, valves, sensors);
    // The milliseconds are empty at first, matching the bare secondPart given to Plain, so the
    // lines can be compared before the first change.
    row.setStamp(secondPart.toUtf8(), {});
    QCOMPARE(row.line(), plain.line());
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const Change &change = changes.at(i);
        switch (change.kind) {
        case Change::Flow:
            plain.flows[change.index] = change.value;
            row.setFlow(change.index, change.value);
            break;
        case Change::Valve:
            plain.valves[change.index] = change.value != 0;
            row.setValve(change.index, change.value != 0);
            break;
        case Change::Sensor:
            plain.sensors[change.index] = change.value;
            row.setSensor(change.index, change.value);
            break;
        case Change::Seconds:
            plain.seconds = qint64(change.value);
            row.setSeconds(plain.seconds);
            break;
        case Change::Stamp: {
            const QString millisecond = QString::number(int(change.value));
            plain.stamp = secondPart + millisecond;
            row.setStamp(secondPart.toUtf8(), millisecond.toUtf8());
            break;
        }
        }
        // Compared after each single change, so the failure names the first one, counted from 0,
        // after which the lines differ.
        if (row.line() != plain.line())
            QFAIL(qPrintable(QStringLiteral("change %1 of %2").arg(i).arg(changes.size())));
    }
}

QTEST_GUILESS_MAIN(TestDataLogRow)
#include "tst_datalogrow.moc"
