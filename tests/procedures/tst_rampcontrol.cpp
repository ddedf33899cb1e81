/*
 * Drives RampControl with a clock that moves only when the test says so, and records each set
 * point together with its time. start() takes the controller's present set point as the beginning,
 * and advance() sends whatever is due by the clock. The fake setter reports the value back to the
 * plant, as a second ramp has to begin where the first one ended. The other test checks which
 * events on the plant's stream end a ramp early.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "config/config.h"
#include "plant/plant.h"
#include "plant/plantdescription.h"
#include "procedures/rampcontrol.h"

namespace {

const char plantText[] = "VALVE 1 \"0 0 1 1\" Ar 1.0 L1 vb1 1 10 0 1 1\n"
                         "MFC 1 \"0 0 1 1\" Ar 1.0 MFC-Ar mfcs 1 10 10 1 1 200 0.02\n"
                         "CONNECT VALVE 1 MFC 1\n";

// The second device line above; device numbers count from 0.
const int mfc = 1;

} // namespace

// A controller's ramp on a clock of the test's own: its set points, and what ends it.
class TestRampControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void stepsEveryHalfSecond();
    void endsWhereItStands_data();
    void endsWhereItStands();

private:
    void runUntil(qint64 ms);

    QTemporaryDir dir;
    PlantDescription description;
    std::unique_ptr<Plant> plant;
    std::unique_ptr<RampControl> ramps;
    QStringList sent;
    qint64 now = 0;
};

void TestRampControl::initTestCase()
{
    QFile file(dir.filePath("plant.cfg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(plantText);
    file.close();
    Config settings;
    QVERIFY(settings.readFile(dir.filePath("plant.cfg")));
    description = PlantDescription::fromConfig(settings);
}

void TestRampControl::init()
{
    // The ramps hold a plain pointer to the plant, so they go before it is replaced.
    ramps.reset();
    plant = std::make_unique<Plant>(description);
    sent.clear();
    // Must be set before a ramp starts. Being other than 0, it also shows that times are taken
    // relative to the start.
    now = 1000;
    ramps = std::make_unique<RampControl>(
        plant.get(),
        [this](int controller, double flow) {
            sent << QStringLiteral("%1 at %2").arg(flow).arg(now);
            DeviceChange change;
            change.device = controller;
            change.what = DeviceChange::SetPoint;
            change.after = flow;
            plant->report(change);
            return flow;
        },
        [this] { return now; });
}

// Moves the clock in ticks of 100 ms, with the last one cut short so that it lands on ms, and lets
// the ramps act after each tick.
void TestRampControl::runUntil(qint64 ms)
{
    while (now < ms) {
        now = qMin(ms, now + 100);
        ramps->advance();
    }
}

void TestRampControl::stepsEveryHalfSecond()
{
    // From 0 to 40 in 2 s is 10 per step of 500 ms.
    QVERIFY(ramps->start(mfc, 40, 2, OperatorAction::Panel).done());
    QVERIFY(ramps->isRamping(mfc));
    runUntil(1000 + 1700);
    // A late timer skips to the value of its moment.
    now += 650;
    // The clock stands at 3350, past the end at 3000, so the final 40 goes out late and the ramp
    // is over.
    ramps->advance();
    QVERIFY(!ramps->isRamping(mfc));
    QCOMPARE(sent, (QStringList{"10 at 1500", "20 at 2000", "30 at 2500", "40 at 3350"}));
    // From where it stands to the new value.
    QVERIFY(ramps->start(mfc, 20, 1, OperatorAction::Panel).done());
    // The second ramp starts at 3350 from 40, which puts its two steps at 3850 and 4350.
    runUntil(5000);
    QCOMPARE(sent.mid(4), (QStringList{"30 at 3850", "20 at 4350"}));
}

void TestRampControl::endsWhereItStands_data()
{
    QTest::addColumn<QString>("event");
    QTest::newRow("a new set point") << "set";
    QTest::newRow("stop all") << "stop all";
    QTest::newRow("link lost") << "link";
    QTest::newRow("the controller's alarm") << "alarm";
}

void TestRampControl::endsWhereItStands()
{
    QFETCH(QString, event);
    QVERIFY(ramps->start(mfc, 40, 2, OperatorAction::Panel).done());
    // Half of the ramp: 10 and 20 have been sent, 30 and 40 are still to come.
    runUntil(2000);
    if (event == "set") {
        OperatorAction set;
        // The action names the controller only in its text, so the ramp has to be matched by that.
        // The action itself changes nothing; announcing it is enough to end the ramp.
        set.text = "Set [MFC-Ar] to 5";
        plant->actions()->run(set, [] { return ActionResult(); });
    } else if (event == "stop all") {
        OperatorAction stopAll;
        stopAll.text = "Stop All";
        stopAll.source = OperatorAction::StopAll;
        plant->actions()->run(stopAll, [] { return ActionResult(); });
    } else if (event == "link") {
        plant->report(LinkChange{false, false, "127.0.0.1:1", 0});
    } else {
        AlarmChange alarm;
        alarm.device = mfc;
        alarm.after = AlarmChange::ActiveUnacknowledged;
        plant->report(alarm);
    }
    QVERIFY(!ramps->isRamping(mfc));
    // Well past the planned end at 3000, so a ramp that was still alive would have sent its last
    // values.
    runUntil(4000);
    QCOMPARE(sent, (QStringList{"10 at 1500", "20 at 2000"}));
}

QTEST_GUILESS_MAIN(TestRampControl)
#include "tst_rampcontrol.moc"
