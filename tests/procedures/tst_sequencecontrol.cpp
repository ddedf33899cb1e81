/*
 * Runs sequences against an in-memory plant whose driver only records each command and reports its
 * effect straight back, so no device process takes part. Each test starts from a new plant,
 * control and log built by init(), over files that initTestCase() wrote once. Commands pass from
 * the control through the plant's action service to the driver and are collected in driven, while
 * log lines are collected in journal. The tests feed flows, alarms and link changes into the plant
 * and compare both lists, where order counts as much as content.
 */
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/logmessage.h"
#include "app/messagelog.h"
#include "config/config.h"
#include "plant/plant.h"
#include "plant/plantdescription.h"
#include "procedures/sequencecontrol.h"

namespace {

// Devices are indexed in the order of these lines, counted from 0: VALVE 1 is 0, VALVE 2 is 1 and
// the MFC is 2. COND_TO_OPEN uses the numbers written in the text, so "2 1 OFF" makes valve index
// 1 depend on valve index 0 being off.
const char plantText[] = "VALVE 1 \"0 0 1 1\" Ar 1.0 L1 vb1 1 10 0 1 1\n"
                         "VALVE 2 \"1 0 1 1\" Mix 1.0 Out vb1 2 10 30 1 1\n"
                         "MFC 1 \"0 0 1 1\" Ar 1.0 MFC-Ar mfcs 1 10 10 1 1 200 0.02\n"
                         "CONNECT VALVE 1 MFC 1\n"
                         "CONNECT MFC 1 VALVE 2\n"
                         "COND_TO_OPEN 2 1 OFF\n"
                         "KAVIX_CH CH1 VALVE 2\n";

// Fills and then waits for the flow: it stays running until the test reports one.
const char fillText[] = "OPEN \"Ar L1\"\nSET MFC-Ar 20\nWAIT_FLOW MFC-Ar 15 25 600\n"
                        "MESSAGE full\n";

// Must follow the order of the lines in plantText. Expected strings such as "set 2 20" repeat
// these numbers as plain text and have to change with them.
const int ar = 0;
const int out = 1;
const int mfc = 2;

} // namespace

// Sequences in the plant: checked over its present state, acting through
// its action service, aborted by what happens to it.
class TestSequenceControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void actsThroughTheService();
    void guardRefusalAborts();
    void abortsOn_data();
    void abortsOn();
    void checkedOverThePresentState();
    void namesFromTheFolderOnly_data();
    void namesFromTheFolderOnly();

private:
    void writeFile(const QString &name, const QByteArray &text);
    void report(int device, DeviceChange::What what, double after);
    void startFill();

    QTemporaryDir dir;
    PlantDescription description;
    // Declared before control, which is given a raw pointer to it, so that control is also
    // destroyed first if cleanup() has not run.
    std::unique_ptr<Plant> plant;
    std::unique_ptr<SequenceControl> control;
    std::unique_ptr<MessageLog> log;
    // Not owned: the log that was current before init(), put back by cleanup().
    MessageLog *previousLog = nullptr;
    QStringList journal;
    // Commands that reached the driver, such as "open 0" or "set 2 20". An action refused by a
    // guard leaves no entry here.
    QStringList driven;
};

// The local QFile closes, and so flushes, on return, which lets callers read the file back at
// once.
void TestSequenceControl::writeFile(const QString &name, const QByteArray &text)
{
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void TestSequenceControl::initTestCase()
{
    QVERIFY(dir.isValid());
    writeFile("plant.cfg", plantText);
    Config settings;
    QVERIFY(settings.readFile(dir.filePath("plant.cfg")));
    description = PlantDescription::fromConfig(settings);
    QVERIFY(QDir(dir.path()).mkdir("sequences"));
    writeFile("sequences/fill.seq", fillText);
    // Lies one level above the folder given to the control. It exists and has the same text as
    // fill.seq, so its refusal has to come from the name and not from a missing file or a bad
    // step.
    writeFile("outside.seq", fillText);
}

void TestSequenceControl::init()
{
    log = std::make_unique<MessageLog>(dir.filePath("log.log"));
    previousLog = setMessageLog(log.get());
    journal.clear();
    driven.clear();
    // Taking the section from field 1 on drops what stands before the first " : " and keeps any
    // later separator inside the message.
    connect(log.get(), &MessageLog::lineWritten, this,
            [this](const QString &line) { journal << line.section(QStringLiteral(" : "), 1); });
    plant = std::make_unique<Plant>(description);
    PlantDriver driver;
    // Reports the new state before returning, as if the valve had confirmed at once. Together with
    // setFlow this lets run() get through OPEN and SET in one call, which startFill() relies on.
    driver.switchValve = [this](int valve, bool open, QString *) {
        driven << QStringLiteral("%1 %2").arg(open ? "open" : "close").arg(valve);
        report(valve, DeviceChange::On, open);
        return true;
    };
    driver.setFlow = [this](int controller, double flow) {
        driven << QStringLiteral("set %1 %2").arg(controller).arg(flow);
        report(controller, DeviceChange::SetPoint, flow);
        return flow;
    };
    control = std::make_unique<SequenceControl>(plant.get(), driver);
    control->setDirectory(dir.filePath("sequences"));
}

void TestSequenceControl::cleanup()
{
    // The control goes before the plant it points to. The previous log is made current again
    // before this test's log is destroyed, so the current log is never a deleted one.
    control.reset();
    plant.reset();
    setMessageLog(previousLog);
    log.reset();
}

// Feeds one change into the plant in place of a device. For On the value is 1 or 0, for SetPoint
// and Flow it is the number itself.
void TestSequenceControl::report(int device, DeviceChange::What what, double after)
{
    DeviceChange change;
    change.device = device;
    change.what = what;
    change.after = after;
    change.shown = after;
    plant->report(change);
}

// Brings fill.seq to its third step. OPEN and SET are done within run(), then WAIT_FLOW holds the
// sequence because no flow has been reported: 3 of 4 steps started, with "open 0" and "set 2 20"
// in driven.
void TestSequenceControl::startFill()
{
    QVERIFY(control->load(dir.filePath("sequences/fill.seq")).isEmpty());
    QString why;
    QVERIFY2(control->run("alice", OperatorAction::Panel, &why), qPrintable(why));
    QCOMPARE(control->state(), SequenceControl::Running);
    QCOMPARE(control->stepsStarted(), 3);
    QCOMPARE(control->stepCount(), 4);
}

void TestSequenceControl::actsThroughTheService()
{
    QList<OperatorAction> seen;
    connect(plant->actions(), &OperatorActions::carriedOut, this,
            [&seen](const OperatorAction &action) { seen << action; });
    startFill();
    QCOMPARE(driven, (QStringList{"open 0", "set 2 20"}));
    // Only OPEN and SET are operator actions; WAIT_FLOW has started by now but adds none. The
    // source given to run() is carried on to the actions of the steps.
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.at(0).device, ar);
    QCOMPARE(seen.at(1).source, OperatorAction::Panel);
    // 19.5 lies between the 15 and 25 of WAIT_FLOW, so this report ends the wait. The end is
    // polled for, so it need not come within the report() call.
    report(mfc, DeviceChange::Flow, 19.5);
    QTRY_COMPARE(control->state(), SequenceControl::Finished);
    // The whole journal is compared, which also fixes its order: an action's own line comes before
    // the result of the step that asked for it.
    QCOMPARE(journal,
             (QStringList{"Sequence started: fill.seq by alice", "Operator: Open [Ar L1]",
                          "Sequence step 1: OPEN \"Ar L1\" -> done", "Operator: Set [MFC-Ar] to 20",
                          "Sequence step 2: SET MFC-Ar 20 -> done",
                          "Sequence step 3: WAIT_FLOW MFC-Ar 15 25 600 -> flow 19.5",
                          "Sequence step 4: MESSAGE full -> full", "Sequence finished: fill.seq"}));
    QCOMPARE(control->lastResult(), QString("Sequence finished: fill.seq"));
}

void TestSequenceControl::guardRefusalAborts()
{
    // A guard refuses by returning a reason and allows by returning an empty string. Matching on
    // "Set [" lets the OPEN through, and also the closing of the valve on abort.
    plant->actions()->addGuard([](const OperatorAction &action) {
        return action.text.startsWith("Set [") ? QString("not your role") : QString();
    });
    QVERIFY(control->load(dir.filePath("sequences/fill.seq")).isEmpty());
    QString why;
    // True because the sequence did start. The refusal at step 2 aborts it within the same call,
    // so the state below needs no polling.
    QVERIFY(control->run("alice", OperatorAction::Panel, &why));
    QCOMPARE(control->state(), SequenceControl::Aborted);
    // The set point was refused; the abort closes what the sequence opened.
    QCOMPARE(driven, (QStringList{"open 0", "close 0"}));
    QVERIFY2(journal.contains("Sequence step 2: SET MFC-Ar 20 -> refused: not your role"),
             qPrintable(journal.join('\n')));
}

void TestSequenceControl::abortsOn_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("abortSteps");
    // The last column is what the driver sees after the event. startFill() has opened valve 0 and
    // set controller 2, so an abort closes the one and sets the other to 0; with Stop All only the
    // stop itself is expected.
    QTest::newRow("stop all") << "stop all"
                              << "Stop All" << QStringList{"stop all"};
    QTest::newRow("link lost") << "link"
                               << "link lost" << QStringList{"close 0", "set 2 0"};
    QTest::newRow("alarm of its controller")
        << "alarm"
        << "alarm of [MFC-Ar]" << QStringList{"close 0", "set 2 0"};
    QTest::newRow("operator") << "abort"
                              << "by the operator" << QStringList{"close 0", "set 2 0"};
}

void TestSequenceControl::abortsOn()
{
    QFETCH(QString, event);
    QFETCH(QString, reason);
    QFETCH(QStringList, abortSteps);
    startFill();
    // Drops the commands of the start, so that only those caused by the event are compared.
    driven.clear();
    if (event == "stop all") {
        OperatorAction stopAll;
        stopAll.text = "Stop All";
        stopAll.source = OperatorAction::StopAll;
        stopAll.journalFirst = true;
        plant->actions()->run(stopAll, [this] {
            driven << "stop all";
            return ActionResult();
        });
    } else if (event == "link") {
        plant->report(LinkChange{false, false, "127.0.0.1:1", 0});
    } else if (event == "alarm") {
        AlarmChange alarm;
        alarm.device = mfc;
        alarm.after = AlarmChange::ActiveUnacknowledged;
        plant->report(alarm);
    } else {
        control->abort();
    }
    // Compared without waiting: whichever event it was, the abort has to be complete when the call
    // that caused it returns.
    QCOMPARE(control->state(), SequenceControl::Aborted);
    const QString aborted = "Sequence aborted: fill.seq at step 3: " + reason;
    QVERIFY2(journal.contains(aborted), qPrintable(journal.join('\n')));
    // Stop All wins: the sequence stops before it acts, and adds nothing after.
    QCOMPARE(driven, abortSteps);
    if (event == "stop all")
        QVERIFY(journal.indexOf(aborted) < journal.indexOf("Operator: Stop All"));
    // A flow of 20 would satisfy the wait of 15 to 25 if it were still active. Running the event
    // loop briefly gives a leftover timer or queued call the chance to act before the check that
    // step 4 did not run.
    report(mfc, DeviceChange::Flow, 20);
    QTest::qWait(10);
    QVERIFY(!journal.contains("Sequence step 4: MESSAGE full -> full"));
}

void TestSequenceControl::checkedOverThePresentState()
{
    writeFile("out.seq", "OPEN \"Mix Out\"\n");
    // With L1 still closed the condition of Mix Out holds, so the same file that fails below loads
    // without problems here.
    QVERIFY(control->load(dir.filePath("out.seq")).isEmpty());
    // Mix Out opens only while no Ar flows through L1.
    report(ar, DeviceChange::On, 1);
    const QList<SequenceProblem> problems = control->load(dir.filePath("out.seq"));
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems.first().line, 1);
    // The failed load also drops the sequence accepted by the first load, so run() has nothing to
    // start and no command reaches the driver.
    QVERIFY(!control->hasSequence());
    QString why;
    QVERIFY(!control->run("alice", OperatorAction::Panel, &why));
    QVERIFY(driven.isEmpty());
}

void TestSequenceControl::namesFromTheFolderOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    // The second column is the start of the expected refusal. Where it is empty, the name has to
    // be accepted.
    QTest::newRow("parent") << "../outside.seq"
                            << "not a sequence name: ../outside.seq";
    QTest::newRow("absolute") << dir.filePath("outside.seq") << "not a sequence name: ";
    QTest::newRow("hidden") << ".fill.seq"
                            << "not a sequence name: .fill.seq";
    // An acceptable name, but without a file in the folder, so the refusal differs from that of
    // the names above.
    QTest::newRow("missing") << "drain"
                             << "no sequence drain in ";
    QTest::newRow("without .seq") << "fill"
                                  << "";
    QTest::newRow("with .seq") << "fill.seq"
                               << "";
}

void TestSequenceControl::namesFromTheFolderOnly()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    QString refusal;
    const bool ran = control->runNamed(name, "term1", &refusal);
    QCOMPARE(ran, why.isEmpty());
    QVERIFY2(why.isEmpty() ? refusal.isEmpty() : refusal.startsWith(why), qPrintable(refusal));
    if (ran) {
        QCOMPARE(control->state(), SequenceControl::Running);
        QCOMPARE(journal.first(), QString("Sequence started: fill.seq by term1"));
        // The first run is still waiting for its flow, so a second request is refused, and the
        // refusal names the running sequence and not the one who asked.
        QVERIFY(!control->runNamed(name, "term2", &refusal));
        QCOMPARE(refusal, QString("Sequence fill.seq is running"));
    } else {
        QVERIFY(driven.isEmpty());
    }
}

// The class is declared in a source file, so the moc output for Q_OBJECT has to be included here.
QTEST_GUILESS_MAIN(TestSequenceControl)
#include "tst_sequencecontrol.moc"
