/*
 * Runs DoseControl against a plant built from a small text description, with a fake driver in
 * place of the devices. The driver notes its commands in driven and reports valve switches back to
 * the plant, while the tests feed the flow reports themselves. The times in those reports decide
 * how much gas a dose has delivered, so a minute of flow takes no real minute. Log lines are
 * caught in journal, so commands and journal lines can be compared in order.
 */
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/logmessage.h"
#include "app/messagelog.h"
#include "config/config.h"
#include "plant/plant.h"
#include "plant/plantdescription.h"
#include "procedures/dosecontrol.h"

namespace {

const char plantText[] = "VALVE 1 \"0 0 1 1\" Ar 1.0 L1 vb1 1 10 0 1 1\n"
                         "VALVE 2 \"1 0 1 1\" Mix 1.0 Out vb1 2 10 30 1 1\n"
                         "MFC 1 \"0 0 1 1\" Ar 1.0 MFC-Ar mfcs 1 10 10 1 1 2000 0.02\n"
                         "CONNECT VALVE 1 MFC 1\n"
                         "CONNECT MFC 1 VALVE 2\n";

// Device numbers count from 0 in the order of the device lines above: VALVE 1 is 0, VALVE 2 is 1
// and MFC 1 is 2. Reordering plantText changes them.
const int ar = 0;
const int mfc = 2;

} // namespace

// Doses from the plant's flow reports: one that ends by itself, one cut short.
class TestDoseControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void endsByItself();
    void cutShortByStopAll();
    void refusedValveEndsIt();

private:
    void reportFlow(double flow, qint64 afterMs);

    QTemporaryDir dir;
    PlantDescription description;
    std::unique_ptr<Plant> plant;
    std::unique_ptr<DoseControl> doses;
    std::unique_ptr<MessageLog> log;
    MessageLog *previousLog = nullptr;
    QStringList journal;
    QStringList driven;
    // Valves the fake driver refuses to switch; init() empties the list, so a test fills it before
    // it starts a dose.
    QList<int> refusing;
    qint64 startMs = 0;
};

void TestDoseControl::initTestCase()
{
    QFile file(dir.filePath("plant.cfg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(plantText);
    // Closing flushes the text, so that the Config below reads the whole file.
    file.close();
    Config settings;
    QVERIFY(settings.readFile(dir.filePath("plant.cfg")));
    description = PlantDescription::fromConfig(settings);
}

void TestDoseControl::init()
{
    log = std::make_unique<MessageLog>(dir.filePath("log.log"));
    previousLog = setMessageLog(log.get());
    journal.clear();
    driven.clear();
    refusing.clear();
    connect(log.get(), &MessageLog::lineWritten, this,
            [this](const QString &line) { journal << line.section(" : ", 1); });
    plant = std::make_unique<Plant>(description);
    PlantDriver driver;
    driver.switchValve = [this](int valve, bool open, QString *why) {
        // Noted before the refusal check, so a refused command is listed too.
        driven << QStringLiteral("%1 %2").arg(open ? "open" : "close").arg(valve);
        if (refusing.contains(valve)) {
            *why = "interlock";
            return false;
        }
        DeviceChange change;
        change.device = valve;
        change.what = DeviceChange::On;
        change.after = open;
        plant->report(change);
        return true;
    };
    driver.setFlow = [this](int controller, double flow) {
        driven << QStringLiteral("set %1 %2").arg(controller).arg(flow);
        return flow;
    };
    // The last argument turns flow times minutes into the unit of the dose: 1000 sccm for one
    // minute times 1/1000 is 1 sl.
    doses = std::make_unique<DoseControl>(plant.get(), driver, 1.0 / 1000);
    startMs = QDateTime::currentMSecsSinceEpoch();
}

void TestDoseControl::cleanup()
{
    // The dose control holds a plain pointer to the plant, so it goes first. The log goes last,
    // once the previous one is back in place.
    doses.reset();
    plant.reset();
    setMessageLog(previousLog);
    log.reset();
}

void TestDoseControl::reportFlow(double flow, qint64 afterMs)
{
    DeviceChange change;
    change.device = mfc;
    change.what = DeviceChange::Flow;
    change.after = change.shown = flow;
    change.at = startMs + afterMs;
    plant->report(change);
}

void TestDoseControl::endsByItself()
{
    // 1 sl at 1000 sccm: a minute of flow.
    QVERIFY(doses->start(mfc, 1, 1000, OperatorAction::Panel).done());
    QCOMPARE(driven, (QStringList{"open 0", "set 2 1000"}));
    // The jump from 0 to 1000 at one moment adds no gas. From there 30 s bring 0.5 sl, which
    // leaves 0.5, and 60 s complete the dose.
    reportFlow(0, 1000);
    reportFlow(1000, 1000);
    reportFlow(1000, 31000);
    QVERIFY(doses->isDosing(mfc));
    QCOMPARE(doses->remaining(mfc), 0.5);
    reportFlow(1000, 61000);
    QVERIFY(!doses->isDosing(mfc));
    // mid(2) skips the two commands of the start. The flow goes to 0 before the valve closes.
    QCOMPARE(driven.mid(2), (QStringList{"set 2 0", "close 0"}));
    QCOMPARE(journal,
             (QStringList{"Operator: Dose [MFC-Ar] 1 at 1000", "Operator: Open [Ar L1]",
                          "Operator: Set [MFC-Ar] to 1000", "Operator: Set [MFC-Ar] to 0",
                          "Operator: Close [Ar L1]", "Dose [MFC-Ar]: 1 at 1000 -> delivered 1"}));
}

void TestDoseControl::cutShortByStopAll()
{
    QVERIFY(doses->start(mfc, 1, 1000, OperatorAction::Panel).done());
    reportFlow(0, 1000);
    reportFlow(1000, 1000);
    reportFlow(1000, 31000);
    OperatorAction stopAll;
    stopAll.text = "Stop All";
    stopAll.source = OperatorAction::StopAll;
    stopAll.journalFirst = true;
    plant->actions()->run(stopAll, [this] {
        driven << "stop all";
        return ActionResult();
    });
    QVERIFY(!doses->isDosing(mfc));
    // Stop All closes everything itself; the dose only says how much went, first.
    QCOMPARE(driven.mid(2), QStringList{"stop all"});
    // The first three lines belong to the start: the dose, the valve and the set point.
    QCOMPARE(journal.mid(3),
             (QStringList{"Dose [MFC-Ar]: 1 at 1000 -> delivered 0.5", "Operator: Stop All"}));
}

void TestDoseControl::refusedValveEndsIt()
{
    // The driver's reason must come back in the result, and the dose still leaves a journal line,
    // with 0 delivered.
    refusing = {ar};
    const ActionResult result = doses->start(mfc, 1, 1000, OperatorAction::Panel);
    QVERIFY(!result.done());
    QCOMPARE(result.reason, QString("interlock"));
    QVERIFY(!doses->isDosing(mfc));
    QCOMPARE(journal.last(), QString("Dose [MFC-Ar]: 1 at 1000 -> delivered 0"));
}

QTEST_GUILESS_MAIN(TestDoseControl)
#include "tst_dosecontrol.moc"
