/*
 * Checks the arithmetic behind gas amounts without a plant: flow reports with explicit times go
 * in, integrated amounts come out. GasTotals adds up each controller and gas twice, in a running
 * total that can be reset and in a total for the day. Dose integrates a single delivery and ends
 * it at the requested amount. DailyTotalsFile writes the day's entries as CSV and tells how long
 * it is to the next full hour.
 */
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "procedures/dailytotalsfile.h"
#include "procedures/dose.h"
#include "procedures/gastotals.h"

namespace {

// In milliseconds, like the report times.
constexpr qint64 minute = 60000;

// Joins the entries as "controller/gas=amount", in the order given. Six significant digits hide
// the rounding of the floating-point sums.
QString text(const QList<GasTotals::Entry> &entries)
{
    QStringList parts;
    for (const GasTotals::Entry &e : entries)
        parts << QStringLiteral("%1/%2=%3").arg(e.controller, e.gas).arg(e.amount, 0, 'g', 6);
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestGasTotals : public QObject
{
    Q_OBJECT

private slots:
    void integratesAKnownProfile();
    void countsOnlyTheGasThatFlows();
    void resetKeepsTheDay();
    void noIntervalSpansALostLink();
    void units_data();
    void units();
    void writesTheDailyFile();
    void nextFullHour_data();
    void nextFullHour();
    void doseEndsByItself();
    void doseCutShortSaysHowMuchWent();
};

void TestGasTotals::integratesAKnownProfile()
{
    // 0 to 100 sccm in a minute, 100 for two, down to 0 in one: 300 scc.
    GasTotals totals;
    // Flow between two reports counts as a straight line: 50 scc for the rise, 200 for the two
    // level minutes and 50 for the fall. The default factor of 0.001 turns 300 into 0.3.
    totals.report("MFC-Ar", "Ar", 0, 0);
    totals.report("MFC-Ar", "Ar", 100, minute);
    totals.report("MFC-Ar", "Ar", 100, 3 * minute);
    totals.report("MFC-Ar", "Ar", 0, 4 * minute);
    QCOMPARE(text(totals.running("MFC-Ar")), QStringLiteral("MFC-Ar/Ar=0.3"));
    QCOMPARE(text(totals.day()), QStringLiteral("MFC-Ar/Ar=0.3"));
}

void TestGasTotals::countsOnlyTheGasThatFlows()
{
    GasTotals totals;
    // Nothing flows into it yet: a reported flow is not gas.
    totals.report("M1", "", 50, 0);
    // The minute that ends here began without a gas and is dropped. The next one began with N2 and
    // counts for N2, although the report that ends it says Ar.
    totals.report("M1", "N2", 50, minute);
    totals.report("M1", "Ar", 50, 2 * minute);
    totals.report("M1", "Ar", 50, 3 * minute);
    totals.report("M2", "Ar", 10, 0);
    totals.report("M2", "Ar", 10, minute);
    QCOMPARE(text(totals.running("M1")), QStringLiteral("M1/N2=0.05 M1/Ar=0.05"));
    QCOMPARE(text(totals.day()), QStringLiteral("M1/N2=0.05 M1/Ar=0.05 M2/Ar=0.01"));
}

void TestGasTotals::resetKeepsTheDay()
{
    GasTotals totals;
    totals.report("M1", "Ar", 60, 0);
    totals.report("M1", "Ar", 60, minute);
    totals.reset("M1");
    QCOMPARE(text(totals.running("M1")), QString());
    // The reset clears the amount but not the last report, so the minute since then still counts:
    // 60 sccm for a minute is 0.06.
    totals.report("M1", "Ar", 60, 2 * minute);
    QCOMPARE(text(totals.running("M1")), QStringLiteral("M1/Ar=0.06"));
    QCOMPARE(text(totals.day()), QStringLiteral("M1/Ar=0.12"));
    totals.startDay();
    QCOMPARE(text(totals.day()), QString());
    QCOMPARE(text(totals.running("M1")), QStringLiteral("M1/Ar=0.06"));
}

void TestGasTotals::noIntervalSpansALostLink()
{
    GasTotals totals;
    totals.report("M1", "Ar", 100, 0);
    // Makes the next report a fresh start. Without it the hour up to that report would count as
    // well, giving 6.1 instead of 0.1.
    totals.interrupt();
    totals.report("M1", "Ar", 100, 60 * minute);
    totals.report("M1", "Ar", 100, 61 * minute);
    QCOMPARE(text(totals.running("M1")), QStringLiteral("M1/Ar=0.1"));
}

void TestGasTotals::units_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("factor");
    // An empty unit counts as sccm, and the case of the letters does not matter.
    QTest::newRow("default") << "" << 0.001;
    QTest::newRow("sccm") << "sccm" << 0.001;
    QTest::newRow("SCCM") << "SCCM" << 0.001;
    QTest::newRow("slm") << "slm" << 1.0;
}

void TestGasTotals::units()
{
    QFETCH(QString, unit);
    QTEST(GasTotals::unitFactor(unit), "factor");
}

void TestGasTotals::writesTheDailyFile()
{
    QTemporaryDir dir;
    // The values show the format: 12.3456 is rounded to three decimals, and a name with a comma
    // must be put in quotes.
    const QList<GasTotals::Entry> entries{{"MFC-Ar", "Ar", 12.3456}, {"MFC, N2", "N2", 0.5}};
    QString error;
    QVERIFY(DailyTotalsFile::write(dir.path(), QDate(2026, 12, 31), entries, "L", &error));
    QFile file(dir.filePath("Plumvane-totals-20261231.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Controller,Gas,Amount (L)\r\n"
                                        "MFC-Ar,Ar,12.346\r\n"
                                        "\"MFC, N2\",N2,0.500\r\n"));
    // The folder does not exist; write() must fail with a message rather than create it.
    QVERIFY(
        !DailyTotalsFile::write(dir.filePath("none"), QDate(2026, 12, 31), entries, "L", &error));
    QVERIFY(!error.isEmpty());
}

void TestGasTotals::nextFullHour_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<qint64>("ms");
    // On the full hour itself the answer is a whole hour, not 0, so a timer set with it would not
    // fire again at once.
    QTest::newRow("08:00") << QTime(8, 0) << qint64(3600000);
    QTest::newRow("08:59:59.999") << QTime(8, 59, 59, 999) << qint64(1);
    QTest::newRow("23:30") << QTime(23, 30) << qint64(1800000);
}

void TestGasTotals::nextFullHour()
{
    QFETCH(QTime, time);
    QTEST(DailyTotalsFile::msToNextFullHour(QDateTime(QDate(2026, 3, 1), time)), "ms");
}

void TestGasTotals::doseEndsByItself()
{
    // 2 L at 1000 sccm: the flow comes up in 6 s, then holds.
    Dose dose;
    dose.start(2, 1000, 0);
    // The flow counts as rising from 0 at the start: half of 1000 sccm for 0.1 min is 50 scc, or
    // 0.05 L.
    QVERIFY(!dose.report(1000, 6000));
    QCOMPARE(dose.delivered(), 0.05);
    qint64 t = 6000;
    // The remaining 1.95 L take 117 s at 1000 sccm, so the dose ends at 123 s. The time limit
    // keeps the loop from running forever if it does not end.
    while (dose.isRunning() && t < 10 * minute) {
        t += 500;
        dose.report(1000, t);
    }
    QVERIFY(!dose.isRunning());
    QCOMPARE(t, 123000);
    QCOMPARE(dose.remaining(), 0.0);
    QCOMPARE(dose.journalLine("MFC-Ar"), QStringLiteral("Dose [MFC-Ar]: 2 at 1000 -> delivered 2"));
}

void TestGasTotals::doseCutShortSaysHowMuchWent()
{
    Dose dose;
    dose.start(5, 500, 0);
    // A report at the very moment of the start leaves no rise to integrate, so the next minute
    // counts in full: 0.5.
    dose.report(500, 0);
    dose.report(500, minute);
    dose.cutShort();
    // After the cut a further report must neither add gas nor finish the dose.
    QVERIFY(!dose.report(500, 2 * minute));
    QCOMPARE(dose.delivered(), 0.5);
    QCOMPARE(dose.remaining(), 4.5);
    QCOMPARE(dose.journalLine("MFC-N2"),
             QStringLiteral("Dose [MFC-N2]: 5 at 500 -> delivered 0.5"));
}

QTEST_GUILESS_MAIN(TestGasTotals)
#include "tst_gastotals.moc"
