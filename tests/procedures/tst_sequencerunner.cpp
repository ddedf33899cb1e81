/*
 * Drives a SequenceRunner against a fake plant whose clock is moved by hand, so sequences lasting
 * minutes run at once and give the same numbers each time. Sequence text goes through
 * SequenceParser into start(), and runUntil() then moves the clock and calls advance(). What the
 * runner did is read back from three lists: the calls the fake plant took, the journal lines, and
 * the endings, true for finished and false for aborted. init() empties these and builds a new
 * runner before each test, so no test leans on another.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "config/config.h"
#include "plant/plantdescription.h"
#include "procedures/sequenceparser.h"
#include "procedures/sequenceplant.h"
#include "procedures/sequencerunner.h"

namespace {

// The runner names devices by their position here, counted from 0: VALVE 1 is 0, VALVE 2 is 1 and
// MFC 1 is 2. So OPEN "Ar L1" is expected as "open 0" and DOSE MFC-Ar 10 600 as "set 2 600".
// Reordering these lines changes the numbers the tests compare.
const char plantText[] = "VALVE 1 \"0 0 1 1\" Ar 1.0 L1 vb1 1 10 0 1 1\n"
                         "VALVE 2 \"1 0 1 1\" Mix 1.0 Out vb1 2 10 30 1 1\n"
                         "MFC 1 \"0 0 1 1\" Ar 1.0 MFC-Ar mfcs 1 10 10 1 1 200 0.02\n"
                         "CONNECT VALVE 1 MFC 1\n"
                         "CONNECT MFC 1 VALVE 2\n"
                         "KAVIX_CH CH1 VALVE 2\n";

// The plant as the runner sees it: what it was told, and flows the test sets.
class FakePlant : public SequencePlant
{
public:
    bool openValve(int valve, QString *refusal) override
    {
        // Noted before the refusal is looked at, so a refused open is in the list as well.
        actions << QStringLiteral("open %1").arg(valve);
        if (refusing.contains(valve)) {
            *refusal = QStringLiteral("interlock");
            return false;
        }
        return true;
    }
    bool closeValve(int valve, QString *) override
    {
        actions << QStringLiteral("close %1").arg(valve);
        return true;
    }
    bool beginRamp(int controller, double to, double seconds, QString *) override
    {
        // No set point is stored here: the steps of a ramp arrive through setFlow().
        actions << QStringLiteral("ramp %1 %2 %3").arg(controller).arg(to).arg(seconds);
        return true;
    }
    bool setFlow(int controller, double flow, QString *) override
    {
        actions << QStringLiteral("set %1 %2").arg(controller).arg(flow);
        setPoints[controller] = flow;
        return true;
    }
    bool setGas(const QString &channel, const QString &gas, double flow, QString *answer) override
    {
        // The answer ends up as the step's result in the journal: a flow of 5 gives "Ok: 5".
        actions << QStringLiteral("gas %1 %2 %3").arg(channel, gas).arg(flow);
        *answer = QStringLiteral("Ok: %1").arg(flow);
        return true;
    }
    double setPoint(int controller) const override { return setPoints.value(controller); }
    double flow(int controller) const override { return flows.value(controller); }
    qint64 nowMs() const override { return now; }

    QStringList actions;
    QList<int> refusing;
    QHash<int, double> setPoints;
    // Not tied to setPoints, so a test can let gas flow through a controller whatever it was set
    // to.
    QHash<int, double> flows;
    qint64 now = 0;
};

} // namespace

class TestSequenceRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void runsToTheEnd();
    void failedCheckRunsTheDefaultAbortSteps();
    void refusedValveRunsItsOwnAbortSteps();
    void stopAllCutsADoseShortAndWins();
    void doseEndsByItself();
    void runsOneAtATime();
    void pauseHoldsAWait();

private:
    Sequence parse(const char *text);
    // Moves the clock in timer steps up to a time, advancing at each.
    void runUntil(qint64 ms);

    QTemporaryDir dir;
    PlantDescription plant;
    FakePlant fake;
    QStringList journal;
    QList<bool> endings;
    std::unique_ptr<SequenceRunner> runner;
};

void TestSequenceRunner::initTestCase()
{
    const QString path = dir.filePath(QStringLiteral("plant.cfg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(plantText);
    file.close();
    Config settings;
    QVERIFY(settings.readFile(path));
    plant = PlantDescription::fromConfig(settings);
}

void TestSequenceRunner::init()
{
    // Emptied in place, because the runner is given the address of this member.
    fake = FakePlant();
    journal.clear();
    endings.clear();
    runner = std::make_unique<SequenceRunner>(plant, &fake);
    // Connected before a test calls start(), which already journals the start and the first steps.
    connect(runner.get(), &SequenceRunner::journal, this,
            [this](const QString &l) { journal << l; });
    connect(runner.get(), &SequenceRunner::ended, this, [this](bool f) { endings << f; });
}

Sequence TestSequenceRunner::parse(const char *text)
{
    SequenceParser parser;
    // Problems are printed but do not fail the test here. The name passed in is the one the
    // journal lines carry.
    Sequence s = parser.parseText(QString::fromUtf8(text), QStringLiteral("purge.seq"));
    if (!parser.problems().isEmpty())
        qWarning() << parser.problems().first().toString();
    return s;
}

void TestSequenceRunner::runUntil(qint64 ms)
{
    // The clock moves before advance() is called, and qMin() cuts the last step so that it lands
    // exactly on ms. A later call goes on from there; a time already reached does nothing.
    while (fake.now < ms) {
        fake.now = qMin(ms, fake.now + Ramp::stepMs);
        runner->advance();
    }
}

void TestSequenceRunner::runsToTheEnd()
{
    QVERIFY(runner->start(parse("OPEN \"Ar L1\"\nRAMP MFC-Ar 10 1\nREPEAT 2\n WAIT 1\nEND\n"
                                "MESSAGE \"line full\"\nGAS CH1 Ar 5"),
                          "alice"));
    QVERIFY(runner->isRunning());
    runUntil(10000);
    // The ramp to 10 in 1 s shows as two set points, 5 and 10, which fits clock steps of 500 ms.
    QCOMPARE(fake.actions,
             (QStringList{"open 0", "ramp 2 10 1", "set 2 5", "set 2 10", "gas CH1 Ar 5"}));
    // REPEAT and END take no step number: the repeated WAIT is counted on each pass, as steps 3
    // and 4.
    QCOMPARE(journal,
             (QStringList{
                 "Sequence started: purge.seq by alice", "Sequence step 1: OPEN \"Ar L1\" -> done",
                 "Sequence step 2: RAMP MFC-Ar 10 1 -> done", "Sequence step 3: WAIT 1 -> done",
                 "Sequence step 4: WAIT 1 -> done",
                 "Sequence step 5: MESSAGE \"line full\" -> line full",
                 "Sequence step 6: GAS CH1 Ar 5 -> Ok: 5", "Sequence finished: purge.seq"}));
    QCOMPARE(endings, QList<bool>{true});
    QVERIFY(!runner->isRunning());
}

void TestSequenceRunner::failedCheckRunsTheDefaultAbortSteps()
{
    // The flow of 3 is above the 0.5 that CHECK_NO_FLOW allows, so the check must fail.
    fake.flows[2] = 3;
    runner->start(parse("OPEN \"Ar L1\"\nSET MFC-Ar 20\nCLOSE \"Mix Out\"\n"
                        "CHECK_NO_FLOW MFC-Ar 0.5 5\nMESSAGE tight"),
                  "alice");
    // The check is given 5 s and does not fail early, though the flow is too high from the start.
    runUntil(4500);
    QVERIFY(runner->isRunning());
    runUntil(6000);
    QVERIFY(!runner->isRunning());
    // Without ON_ABORT the runner undoes what the sequence did: it closes the valve it opened and
    // sets the controller to 0. "Mix Out", which the sequence itself closed, gets no step.
    // Numbering goes on from the failed step 4, so the MESSAGE that was not reached uses up no
    // number.
    QCOMPARE(journal.mid(4), (QStringList{"Sequence step 4: CHECK_NO_FLOW MFC-Ar 0.5 5 -> failed: "
                                          "flow 3",
                                          "Sequence aborted: purge.seq at step 4: failed: flow 3",
                                          "Sequence step 5: CLOSE \"Ar L1\" -> done",
                                          "Sequence step 6: SET MFC-Ar 0 -> done"}));
    QCOMPARE(fake.actions.mid(3), (QStringList{"close 0", "set 2 0"}));
    QCOMPARE(endings, QList<bool>{false});
}

void TestSequenceRunner::refusedValveRunsItsOwnAbortSteps()
{
    fake.refusing = {1};
    runner->start(parse("OPEN \"Ar L1\"\nOPEN \"Mix Out\"\nWAIT 5\n"
                        "ON_ABORT\n CLOSE \"Ar L1\"\n WAIT 1\n MESSAGE safe\nEND"),
                  "RunSequence");
    // Still running after the refusal, because the WAIT 1 among the abort steps takes time.
    QVERIFY(runner->isRunning());
    runUntil(3000);
    // The ON_ABORT steps replace the default ones: no SET or extra CLOSE is added.
    QCOMPARE(journal.mid(2), (QStringList{"Sequence step 2: OPEN \"Mix Out\" -> refused: interlock",
                                          "Sequence aborted: purge.seq at step 2: refused: "
                                          "interlock",
                                          "Sequence step 3: CLOSE \"Ar L1\" -> done",
                                          "Sequence step 4: WAIT 1 -> done",
                                          "Sequence step 5: MESSAGE safe -> safe"}));
    // Abort steps that run to their end still leave the ending false.
    QCOMPARE(endings, QList<bool>{false});
}

void TestSequenceRunner::stopAllCutsADoseShortAndWins()
{
    runner->start(parse("OPEN \"Ar L1\"\nDOSE MFC-Ar 10 600\nON_ABORT\n OPEN \"Mix Out\"\nEND"),
                  "alice");
    // Set after start(), so the dose begins with a flow of 0 and its first 500 ms count half.
    // After 30 s that makes 29.75 s at 600 per minute: 600 * 29.75 / 60000 = 0.2975.
    fake.flows[2] = 600;
    runUntil(30000);
    QVERIFY(runner->isRunning());
    runner->abort(SequenceRunner::Why::StopAll, "Stop All");
    // Ended at once, with no further advance().
    QVERIFY(!runner->isRunning());
    QCOMPARE(journal.mid(2), (QStringList{"Dose [MFC-Ar]: 10 at 600 -> delivered 0.2975",
                                          "Sequence aborted: purge.seq at step 2: Stop All"}));
    // The abort steps would open a valve: Stop All wins.
    QCOMPARE(fake.actions, (QStringList{"open 0", "set 2 600"}));
    QCOMPARE(endings, QList<bool>{false});
}

void TestSequenceRunner::doseEndsByItself()
{
    runner->start(parse("DOSE MFC-Ar 1 1000\nMESSAGE done"), "alice");
    fake.flows[2] = 1000;
    runUntil(120000);
    // The dose sets the flow back to 0 itself when the amount is reached.
    QCOMPARE(fake.actions, (QStringList{"set 2 1000", "set 2 0"}));
    // The amount is checked at clock steps, so it overshoots a little. With the half-counted first
    // step, 60 s give 1000 * 59.75 / 60000 = 0.99583, still short of 1, and 60.5 s give 1.00417.
    QCOMPARE(journal.mid(1, 2),
             (QStringList{"Dose [MFC-Ar]: 1 at 1000 -> delivered 1.00417",
                          "Sequence step 1: DOSE MFC-Ar 1 1000 -> delivered 1.00417"}));
    QCOMPARE(endings, QList<bool>{true});
}

void TestSequenceRunner::runsOneAtATime()
{
    QVERIFY(runner->start(parse("WAIT 10"), "alice"));
    QVERIFY(!runner->start(parse("WAIT 1"), "bob"));
    runUntil(11000);
    // Started, step 1 and finished: the refused second start leaves no line in the journal.
    QCOMPARE(journal.size(), 3);
    QVERIFY(runner->start(parse("WAIT 1"), "bob"));
}

void TestSequenceRunner::pauseHoldsAWait()
{
    runner->start(parse("WAIT 2"), "alice");
    runUntil(1000);
    runner->pause();
    // The clock and advance() go on during the pause, yet the wait must not use up that time.
    runUntil(10000);
    QVERIFY(runner->isRunning());
    runner->resume();
    // 1 s of the 2 s was left at the pause, so after resuming at 10000 the wait ends at 11000 and
    // not before.
    runUntil(10500);
    QVERIFY(runner->isRunning());
    runUntil(11000);
    QVERIFY(!runner->isRunning());
    QCOMPARE(endings, QList<bool>{true});
}

QTEST_GUILESS_MAIN(TestSequenceRunner)
#include "tst_sequencerunner.moc"
