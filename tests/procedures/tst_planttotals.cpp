/*
 * Feeds PlantTotals with the plant's own stream of changes and checks which gas each amount is
 * booked to. Valve reports decide what gas reaches a controller, and flow reports start and end
 * the intervals that are integrated. The order of the reports matters: a valve must be open before
 * the flow report that begins an interval for its gas. The tests share one folder, but init()
 * gives each a new plant and new totals.
 */
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/messagelog.h"
#include "config/config.h"
#include "app/logmessage.h"
#include "plant/plant.h"
#include "plant/plantdescription.h"
#include "procedures/dailytotalsfile.h"
#include "procedures/planttotals.h"

namespace {

// Two sources into one controller, and a controller fed by nothing.
const char plantText[] = "VALVE 1 \"0 0 1 1\" Ar 1.0 L1 vb1 1 10 0 1 1\n"
                         "VALVE 2 \"1 0 1 1\" N2 1.0 L2 vb1 2 20 0 1 1\n"
                         "VALVE 3 \"2 0 1 1\" Mix 1.0 Out vb1 3 10 30 1 1\n"
                         "MFC 1 \"0 0 1 1\" Ar 1.0 MFC-A mfcs 1 10 10 1 1 200 0.02\n"
                         "MFC 2 \"1 0 1 1\" He 1.0 MFC-He mfcs 2 30 10 1 1 200 0.02\n"
                         "CONNECT VALVE 1 MFC 1\n"
                         "CONNECT VALVE 2 MFC 1\n"
                         "CONNECT MFC 1 VALVE 3\n"
                         "KAVIX_CH CH1 VALVE 3\n";

// Device numbers count from 0 in the order of the device lines above, so they must follow any
// change in plantText.
const int ar = 0;
const int n2 = 1;
const int out = 2;
const int mfcA = 3;
const int mfcHe = 4;

// Reports from an hour ago: the totals' own sampling counts up to now.
qint64 base()
{
    // Static, so that the clock is read once and the intervals between reports are exact.
    static const qint64 start = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
    return start;
}

} // namespace

// Totals from the plant's stream: which gas counts, what the operator and a
// client see, and the day's file.
class TestPlantTotals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void countsTheGasThatFlows();
    void linkLossLeavesAGap();
    void resetIsJournaledAndKeepsTheDay();
    void writesTheDaysFile();

private:
    // Valve changes leave atMs at 0: only flow reports need a time here.
    void report(int device, DeviceChange::What what, double after, qint64 atMs = 0);

    QTemporaryDir dir;
    PlantDescription description;
    std::unique_ptr<Plant> plant;
    std::unique_ptr<PlantTotals> totals;
};

void TestPlantTotals::initTestCase()
{
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("plant.cfg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(plantText);
    file.close();
    Config settings;
    QVERIFY(settings.readFile(dir.filePath("plant.cfg")));
    description = PlantDescription::fromConfig(settings);
}

void TestPlantTotals::init()
{
    // The totals hold a plain pointer to the plant, so the old ones must go before their plant is
    // replaced.
    totals.reset();
    plant = std::make_unique<Plant>(description);
    totals = std::make_unique<PlantTotals>(plant.get(), "sccm");
    totals->setDirectory(dir.path());
}

void TestPlantTotals::report(int device, DeviceChange::What what, double after, qint64 atMs)
{
    DeviceChange change;
    change.device = device;
    change.what = what;
    change.after = after;
    change.shown = after;
    change.at = atMs;
    plant->report(change);
}

void TestPlantTotals::countsTheGasThatFlows()
{
    // No source open: the flow counts for no gas.
    report(mfcA, DeviceChange::Flow, 100, base() + 0 + 1);
    report(mfcA, DeviceChange::Flow, 100, base() + 60000 + 1);
    QCOMPARE(totals->totalsText(out), QString());
    // An interval counts for the gas it began with; 100 sccm for a minute is 0.1 sl.
    report(ar, DeviceChange::On, 1);
    QCOMPARE(totals->gasInto(mfcA), QString("Ar"));
    // The minute that ends here adds nothing, because the report that began it came while both
    // sources were closed.
    report(mfcA, DeviceChange::Flow, 100, base() + 120000 + 1);
    report(n2, DeviceChange::On, 1);
    QCOMPARE(totals->gasInto(mfcA), QString("Ar+N2"));
    // The interval from 120 s began with Ar alone, though N2 opened during it. The flow rises from
    // 100 to 300, on average 200 sccm, so Ar gets 0.2.
    report(mfcA, DeviceChange::Flow, 300, base() + 180000 + 1);
    report(ar, DeviceChange::On, 0);
    // This minute began with both sources open and gives Ar+N2 0.3. Ar has closed since, so the
    // last minute counts for N2 alone.
    report(mfcA, DeviceChange::Flow, 300, base() + 240000 + 1);
    report(mfcA, DeviceChange::Flow, 300, base() + 300000 + 1);
    // Asked about the outlet valve, the text lists the controllers upstream of it.
    QCOMPARE(totals->totalsText(out), QString("[MFC-A,Ar,0.2] [MFC-A,Ar+N2,0.3] [MFC-A,N2,0.3]"));
    // A controller without lines flows its own gas; it is upstream of no channel here.
    report(mfcHe, DeviceChange::Flow, 50, base() + 1);
    report(mfcHe, DeviceChange::Flow, 50, base() + 120000 + 1);
    QCOMPARE(totals->totalsText(mfcHe), QString("[MFC-He,He,0.1]"));
    // The sum over the gases: 0.2 + 0.3 + 0.3.
    QCOMPARE(totals->running(mfcA), 0.8);
}

void TestPlantTotals::linkLossLeavesAGap()
{
    report(ar, DeviceChange::On, 1);
    report(mfcA, DeviceChange::Flow, 100, base() + 1);
    report(mfcA, DeviceChange::Flow, 100, base() + 60001);
    // One minute was counted before the loss and one is counted after the return, 0.1 each. Had
    // the nine minutes between them counted, the total would be 1.1.
    plant->report(LinkChange{false, false, "127.0.0.1:1", 0});
    plant->report(LinkChange{true, true, "127.0.0.1:1", 0});
    report(mfcA, DeviceChange::Flow, 100, base() + 600001);
    report(mfcA, DeviceChange::Flow, 100, base() + 660001);
    QCOMPARE(totals->totalsText(mfcA), QString("[MFC-A,Ar,0.2]"));
}

void TestPlantTotals::resetIsJournaledAndKeepsTheDay()
{
    MessageLog log(dir.filePath("reset.log"));
    MessageLog *before = setMessageLog(&log);
    QStringList journal;
    connect(&log, &MessageLog::lineWritten, this,
            [&journal](const QString &line) { journal << line.section(" : ", 1); });
    report(ar, DeviceChange::On, 1);
    report(mfcA, DeviceChange::Flow, 100, base() + 1);
    report(mfcA, DeviceChange::Flow, 100, base() + 60001);
    QVERIFY(totals->reset(mfcA, OperatorAction::Panel).done());
    // The log is a local object, so the previous one must be back in place before this one is
    // destroyed.
    setMessageLog(before);
    QCOMPARE(journal, QStringList{"Operator: Reset total [MFC-A]"});
    // Only the running total is cleared; the day keeps its 0.1.
    QCOMPARE(totals->running(mfcA), 0.0);
    QCOMPARE(totals->totals().day().size(), 1);
    QCOMPARE(totals->totals().day().first().amount, 0.1);
}

void TestPlantTotals::writesTheDaysFile()
{
    report(ar, DeviceChange::On, 1);
    report(mfcA, DeviceChange::Flow, 100, base() + 1);
    report(mfcA, DeviceChange::Flow, 100, base() + 60001);
    // Drops the flow to 0 at the same moment as the last report, so the hour from then until now
    // adds nothing to the expected 0.100.
    report(mfcA, DeviceChange::Flow, 0, base() + 60001);
    // The file is read right after the totals are destroyed, so the day's amounts must have been
    // written by then.
    totals.reset();
    QFile file(dir.filePath(DailyTotalsFile::fileName(QDate::currentDate())));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Controller,Gas,Amount (sl)\r\nMFC-A,Ar,0.100\r\n"));
}

QTEST_GUILESS_MAIN(TestPlantTotals)
#include "tst_planttotals.moc"
