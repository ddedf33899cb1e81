/*
 * Checks the text DataLog writes to its daily files against text built here straight from Qt. Each
 * test runs in a fresh temporary directory that init makes the working directory, since the files
 * land there under names like T-20261231.log. A record takes a name, a device list, a time in
 * milliseconds and a flag that holds the line back. Held lines reach the file by flush, by a later
 * unheld record or at the end of the log's life, so a test brings about one of these before it
 * reads the file.
 */
#include <QtTest>

#include <cmath>
#include <memory>

#include <QDateTime>
#include <QLineEdit>

#include "plant/controllerdevice.h"
#include "plant/valvedevice.h"
#include "trend/trendlog.h"
#include "window/datalog.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison in the caller.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What a record of no devices must hold, straight from Qt.
QString plainLine(qint64 ms)
{
    // The division cuts toward zero while the stamp is made from the full time: at -2500 ms the
    // count is -2, and from -999 to 999 ms it is 0.
    return QString::number(ms / 1000) + QLatin1Char('\t') +
           QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("# yy/MM/dd hh.mm.ss.zz")) +
           QLatin1Char('\n');
}

// The date is the local one: in Berlin's winter time a record at 23:00 UTC on 31 December 2026
// belongs to T-20270101.log.
QString plainFile(qint64 ms)
{
    return QStringLiteral("T-") +
           QDateTime::fromMSecsSinceEpoch(ms).date().toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".log");
}

// A reported flow, in device units; unfed controllers show it as it is.
void setFlow(ControllerDevice *mfc, double flow)
{
    mfc->setFloating(flow);
}

} // namespace

class TestDataLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stampsMatchQt_data();
    void stampsMatchQt();
    void columnsFollowTheDevices();
    void keptColumnsFollowTheNumbers();
    void sensorsFollowTheValves();
    void heldLinesWaitForFlush();

private:
    // Made anew by init for each test and removed by cleanup.
    std::unique_ptr<QTemporaryDir> dir;
    // The working directory from before the first test, to which cleanup returns.
    QString home;
};

void TestDataLog::initTestCase()
{
    // A zone with summer time, so that a record can fall on either side of a change.
    qputenv("TZ", "Europe/Berlin");
    home = QDir::currentPath();
}

void TestDataLog::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
}

void TestDataLog::cleanup()
{
    // Leave the directory before it is removed: some systems refuse to delete one that is still
    // the working directory.
    QDir::setCurrent(home);
    dir.reset();
}

void TestDataLog::stampsMatchQt_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("step");
    // Times are given in UTC because a local time can be missing or occur twice when the clocks
    // change.
    const auto utc = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toMSecsSinceEpoch();
    };
    QTest::newRow("every millisecond of a second") << utc(2026, 12, 31, 9, 0, 0) << 1000 << 1;
    // 22:59:58 UTC is 23:59:58 in Berlin. Record 20 is 1940 ms on and still in the old day; record
    // 21, at 2037 ms, opens the next day's file.
    QTest::newRow("across local midnight") << utc(2026, 12, 31, 22, 59, 58) << 40 << 97;
    // The clocks change at 01:00 UTC, 1000 ms after the first record: record 14 (994 ms) is
    // stamped in second 01.59.59 and record 15 (1065 ms) in 03.00.00.
    QTest::newRow("into summer time") << utc(2026, 3, 29, 0, 59, 59) << 30 << 71;
    // Here local time falls back from 02.59.59 to 02.00.00 while the second count goes on rising.
    QTest::newRow("out of summer time") << utc(2026, 10, 25, 0, 59, 59) << 30 << 71;
    // The last record is at -2500 + 29 * 97 = 313 ms, so the run passes zero.
    QTest::newRow("before 1970") << qint64(-2500) << 30 << 97;
    // Records 0 to 9 fall in second 2147483646 and records 10 to 19 in 2147483647, the largest
    // signed 32-bit number.
    QTest::newRow("the 32-bit second count ends") << qint64(2147483647) * 1000 - 500 << 20 << 50;
}

// Every record's seconds, file and stamp are what Qt makes of its own time.
void TestDataLog::stampsMatchQt()
{
    QFETCH(qint64, first);
    QFETCH(int, count);
    QFETCH(int, step);
    // File name to the whole text expected in it. The map keeps its keys sorted, as entryList does
    // its names, so the two lists can be compared directly.
    QMap<QString, QString> expected;
    {
        DataLog log;
        for (int i = 0; i < count; ++i) {
            const qint64 ms = first + qint64(i) * step;
            // Records 0, 3, 6 and so on are written at once, the two after each are held. In a run
            // of 30, records 28 and 29 are still held at the end, and the log has to write them
            // when this block destroys it.
            log.record(QStringLiteral("T"), {}, ms, i % 3 != 0);
            QString &text = expected[plainFile(ms)];
            // The header comes with the first record of each file, so a run over midnight expects
            // it twice.
            if (text.isEmpty())
                text = QStringLiteral("#Time\n");
            text += plainLine(ms);
        }
    }
    QCOMPARE(QDir().entryList({QStringLiteral("T-*.log")}), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(readAll(it.key()), it.value());
}

// Columns are worked out once, their texts on every record: flows and valve
// states that change between records show in the line that follows.
void TestDataLog::columnsFollowTheDevices()
{
    auto *m1 = new ControllerDevice("1", "0 0 1 1", "Ar", 1.0, "M1", "MB", "c1", 0, 0, 4, 4, 0, 0,
                                    nullptr);
    auto *m2 = new ControllerDevice("2", "0 0 1 1", "N2", 1.0, "M2", "MB", "c2", 0, 0, 4, 4, 0, 0,
                                    nullptr);
    auto *v1 =
        new ValveDevice("1", "0 0 1 1", "Ar", 1.0, "V1", "VB", "ch1", 0, 0, 4, 4, nullptr, "");
    auto *v2 =
        new ValveDevice("2", "0 0 1 1", "N2", 1.0, "V2", "VB", "ch2", 0, 0, 4, 4, nullptr, "");
    // Owns the devices. It is declared before the log, so the log is destroyed first and the
    // devices outlive it.
    QObject owner;
    for (QObject *o : std::initializer_list<QObject *>{m1, m2, v1, v2})
        o->setParent(&owner);
    // Valves and controllers alternate here, yet the header must give the controllers first and
    // then the valves, each group in the order of this list.
    const QList<Device *> nodes{v1, m1, v2, m2};
    const qint64 ms = QDateTime(QDate(2026, 12, 31), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch();
    DataLog log;
    setFlow(m1, 1.5);
    log.record(QStringLiteral("T"), nodes, ms, false);
    // Six significant digits are written, so this shows as 1.23457e+06.
    setFlow(m2, 1234567.8);
    v2->vOpen(true);
    log.record(QStringLiteral("T"), nodes, ms + 1, false);
    setFlow(m1, 0);
    v2->vOpen(false);
    v1->vOpen(true);
    log.record(QStringLiteral("T"), nodes, ms + 2, false);

    const QStringList lines = readAll(plainFile(ms)).split(QLatin1Char('\n'));
    // A header, three records and the empty piece after the last line break.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0), QStringLiteral("#Time\tM1\tM2\tAr V1\tN2 V2"));
    QCOMPARE(lines.at(1).section(QLatin1Char('\t'), 0, 4),
             QString::number(ms / 1000) + QStringLiteral("\t1.5\t0\t0\t0"));
    QCOMPARE(lines.at(2).section(QLatin1Char('\t'), 1, 4),
             QStringLiteral("1.5\t1.23457e+06\t0\t1"));
    QCOMPARE(lines.at(3).section(QLatin1Char('\t'), 1, 4), QStringLiteral("0\t1.23457e+06\t1\t0"));
    QCOMPARE(lines.at(4), QString());
}

// A column is kept until its controller's shown flow changes: every line
// holds what Qt makes of the shown number itself, signs of zero and NaN included.
void TestDataLog::keptColumnsFollowTheNumbers()
{
    auto *m = new ControllerDevice("1", "0 0 1 1", "Ar", 1.0, "M1", "MB", "c1", 0, 0, 4, 4, 0, 0,
                                   nullptr);
    QObject owner;
    m->setParent(&owner);
    const qint64 ms = QDateTime(QDate(2026, 12, 31), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch();
    // Plain number comparison misjudges some neighbours here: 0.0 equals -0.0 though their texts
    // are 0 and -0, and NaN differs from itself though its text stays the same.
    const double flows[] = {2.25,         2.25,         0.0,   -0.0,  -0.04, 0.04,
                            std::nan(""), std::nan(""), 1e300, 1e300, 7.95,  2.25};
    QStringList expected;
    {
        DataLog log;
        for (const double flow : flows) {
            setFlow(m, flow);
            log.record(QStringLiteral("T"), {m}, ms, true);
            expected << QStringLiteral("%1").arg(m->displayedFlow());
        }
    }
    QStringList columns;
    // Skips the header and takes the twelve records, one for each flow.
    for (const QString &line : readAll(plainFile(ms)).split(QLatin1Char('\n')).mid(1, 12))
        columns << line.section(QLatin1Char('\t'), 1, 1);
    QCOMPARE(columns, expected);
}

// Sensors come after the valves, headed with their units, "nan" until they
// read; the trend reader tells them from the valves, a switch's 0 and 1 too.
void TestDataLog::sensorsFollowTheValves()
{
    auto *m = new ControllerDevice("1", "0 0 1 1", "Ar", 1.0, "M1", "MB", "c1", 0, 0, 4, 4, 0, 0,
                                   nullptr);
    auto *v =
        new ValveDevice("1", "0 0 1 1", "Ar", 1.0, "V1", "VB", "ch1", 0, 0, 4, 4, nullptr, "");
    QObject owner;
    m->setParent(&owner);
    v->setParent(&owner);
    const QList<Device *> nodes{v, m};
    const qint64 ms = QDateTime(QDate(2026, 12, 31), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch();
    {
        DataLog log;
        // A skipped sensor line (position 1) has no column.
        log.addSensor(0, QStringLiteral("PT1"), QStringLiteral("kPa"));
        log.addSensor(2, QStringLiteral("EXH"), QStringLiteral("-"));
        // No sensor was added at position 1, so the reading is not taken.
        QVERIFY(!log.setSensor(1, 5));
        log.record(QStringLiteral("T"), nodes, ms, false);
        QVERIFY(log.setSensor(0, 14700.5));
        // The result tells whether the reading changed, so the same value again gives false.
        QVERIFY(!log.setSensor(0, 14700.5));
        QVERIFY(log.setSensor(2, 1));
        log.record(QStringLiteral("T"), nodes, ms + 1000, false);
        // Too late for a column of its own.
        log.addSensor(3, QStringLiteral("GD1"), QStringLiteral("ppm"));
        setFlow(m, 2.5);
        v->vOpen(true);
        QVERIFY(log.setSensor(2, 0));
        log.record(QStringLiteral("T"), nodes, ms + 2000, false);
    }
    const QStringList lines = readAll(plainFile(ms)).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0), QStringLiteral("#Time\tM1\tAr V1\tPT1 [kPa]\tEXH [-]"));
    QCOMPARE(lines.at(1).section(QLatin1Char('\t'), 1, 4), QStringLiteral("0\t0\tnan\tnan"));
    QCOMPARE(lines.at(2).section(QLatin1Char('\t'), 1, 4), QStringLiteral("0\t0\t14700.5\t1"));
    // PT1 was not set again, so its last reading is repeated.
    QCOMPARE(lines.at(3).section(QLatin1Char('\t'), 1, 4), QStringLiteral("2.5\t1\t14700.5\t0"));

    TrendLog trends;
    QVERIFY2(trends.load(plainFile(ms)), qPrintable(trends.errorText));
    QCOMPARE(trends.flows.size(), 1);
    QCOMPARE(trends.valves.size(), 1);
    QCOMPARE(trends.sensors.size(), 2);
    QCOMPARE(trends.sensors.at(0).name, QStringLiteral("PT1 [kPa]"));
    // The nan of the first record counts as a point too.
    QCOMPARE(trends.sensors.at(1).points.size(), 3);
    QCOMPARE(trends.sensors.at(1).points.at(2).value, 0.0);
}

// Held lines are written by the next flush, or by the next line written at
// once, in the order they came.
void TestDataLog::heldLinesWaitForFlush()
{
    const qint64 ms = QDateTime(QDate(2026, 12, 31), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch();
    const QString name = plainFile(ms);
    DataLog log;
    log.record(QStringLiteral("T"), {}, ms, true);
    log.record(QStringLiteral("T"), {}, ms + 1, true);
    // While all lines are held not even the header is written.
    QVERIFY(!QFile::exists(name));
    log.flush();
    QCOMPARE(readAll(name), QStringLiteral("#Time\n") + plainLine(ms) + plainLine(ms + 1));
    log.record(QStringLiteral("T"), {}, ms + 2, true);
    // The line written at once must not overtake the one still held before it.
    log.record(QStringLiteral("T"), {}, ms + 3, false);
    QCOMPARE(readAll(name), QStringLiteral("#Time\n") + plainLine(ms) + plainLine(ms + 1) +
                                plainLine(ms + 2) + plainLine(ms + 3));
}

QTEST_MAIN(TestDataLog)
#include "tst_datalog.moc"
