/*
 * Checks how changes of an alarm's state become recorded steps, and that these steps can be read
 * back after the recorder is gone. The first test hands a state before and a state after straight
 * to the conversion and compares the fields of the step. The second reports changes to a plant,
 * from where a recorder brings them into a history file. A second history object then opens the
 * same file and must give the same steps and the alarms still to be listed.
 */
#include <QtTest>

#include "alarms/alarmhistory.h"
#include "alarms/alarmrecorder.h"
#include "fakeclock.h"
#include "plant/plant.h"

Q_DECLARE_METATYPE(AlarmChange::State)

namespace {

// Builds a change with fixed numbers, by default an abnormal flow of MFC1. The numbers are set for
// other kinds too, but the text of a NoAnswer change does not show them: it is just "no answer".
AlarmChange change(AlarmChange::State before, AlarmChange::State after, qint64 at,
                   const QString &source = "MFC1",
                   AlarmChange::Kind kind = AlarmChange::AbnormalFlow)
{
    AlarmChange c;
    c.kind = kind;
    c.source = source;
    c.numbers = {"20", "9.7"};
    c.before = before;
    c.after = after;
    c.at = at;
    return c;
}

} // namespace

class TestAlarmRecorder : public QObject
{
    Q_OBJECT

private slots:
    void steps_data();
    void steps();
    void historyAndListKeptAcrossARestart();
};

void TestAlarmRecorder::steps_data()
{
    QTest::addColumn<AlarmChange::State>("before");
    QTest::addColumn<AlarmChange::State>("after");
    // Empty: no step of the alarm.
    QTest::addColumn<QString>("state");
    using S = AlarmChange::State;

    QTest::newRow("raised") << S::Normal << S::ActiveUnacknowledged << "raised";
    QTest::newRow("raised again before acknowledged")
        << S::ClearedUnacknowledged << S::ActiveUnacknowledged << "raised";
    QTest::newRow("acknowledged while active")
        << S::ActiveUnacknowledged << S::ActiveAcknowledged << "acknowledged";
    // This row and "cleared after acknowledging" both end in Normal, yet one is an acknowledgement
    // and the other a clear. The state before has to be looked at as well.
    QTest::newRow("acknowledged after clearing")
        << S::ClearedUnacknowledged << S::Normal << "acknowledged";
    QTest::newRow("cleared") << S::ActiveUnacknowledged << S::ClearedUnacknowledged << "cleared";
    QTest::newRow("cleared after acknowledging") << S::ActiveAcknowledged << S::Normal << "cleared";
    // The state stays the same and only the measured values may differ, so no step is recorded.
    QTest::newRow("new numbers only") << S::ActiveUnacknowledged << S::ActiveUnacknowledged << "";
}

void TestAlarmRecorder::steps()
{
    QFETCH(AlarmChange::State, before);
    QFETCH(AlarmChange::State, after);
    QFETCH(QString, state);

    QStringList problems;
    // Low differs from the default for flow, High, so the comparison further down shows that the
    // configured priority was used.
    const AlarmPriorities priorities = AlarmPriorities::fromLines({"MFC1 flow Low"}, &problems);
    AlarmTransition step;
    const qint64 at = QDateTime(QDate(2026, 3, 1), QTime(8, 0)).toMSecsSinceEpoch();
    // The return value tells whether the change is a step at all; it must be false for the row
    // with an empty state.
    QCOMPARE(AlarmRecorder::transitionOf(change(before, after, at), priorities, &step),
             !state.isEmpty());
    // Without a step there are no fields worth comparing.
    if (state.isEmpty())
        return;
    QCOMPARE(AlarmTransition::stateName(step.state), state);
    QCOMPARE(step.time.toMSecsSinceEpoch(), at);
    QCOMPARE(step.source, "MFC1");
    QCOMPARE(step.kind, "flow");
    QCOMPARE(step.priority, AlarmTransition::Low);
    QCOMPARE(step.text, "abnormal flow: set 20, flow 9.7");
}

void TestAlarmRecorder::historyAndListKeptAcrossARestart()
{
    QTemporaryDir dir;
    FakeClock clock;
    AlarmHistory::Options options;
    options.path = dir.filePath("alarms.db");
    const qint64 t = clock.time.toMSecsSinceEpoch();
    using S = AlarmChange::State;
    {
        // The inner block ends the life of the history, the plant and the recorder before the file
        // is opened again. They go in reverse order, the recorder first, so the plant and history
        // it was given outlive it.
        AlarmHistory history(options, &clock);
        QVERIFY(history.open());
        Plant plant{PlantDescription()};
        QStringList problems;
        AlarmRecorder recorder(&plant, &history, AlarmPriorities::fromLines({}, &problems));
        plant.report(change(S::Normal, S::ActiveUnacknowledged, t));
        plant.report(
            change(S::Normal, S::ActiveUnacknowledged, t + 1000, "V1", AlarmChange::NoAnswer));
        plant.report(change(S::ActiveUnacknowledged, S::ActiveAcknowledged, t + 2000, "V1",
                            AlarmChange::NoAnswer));
        plant.report(change(S::ActiveUnacknowledged, S::ClearedUnacknowledged, t + 3000));
        plant.report(change(S::Normal, S::ActiveUnacknowledged, t + 4000, "127.0.0.1:6057",
                            AlarmChange::NoLink));
        plant.report(change(S::ActiveUnacknowledged, S::ActiveAcknowledged, t + 5000,
                            "127.0.0.1:6057", AlarmChange::NoLink));
        plant.report(change(S::ActiveAcknowledged, S::Normal, t + 6000, "127.0.0.1:6057",
                            AlarmChange::NoLink));
        // Three alarms were raised, two stay listed: MFC1 has cleared but is not acknowledged, V1
        // is acknowledged but still active. The link alarm is both and has left the list.
        QCOMPARE(recorder.listed().size(), 2);
    }
    AlarmHistory again(options, &clock);
    QVERIFY(again.open());
    QStringList steps;
    // An empty query gives the seven steps newest first, from the link clearing at t + 6000 back
    // to MFC1 raised at t.
    for (const AlarmTransition &s : again.query({}))
        steps << s.source + " " + AlarmTransition::stateName(s.state) + " " +
                     AlarmTransition::priorityName(s.priority);
    QCOMPARE(steps,
             (QStringList{"127.0.0.1:6057 cleared High", "127.0.0.1:6057 acknowledged High",
                          "127.0.0.1:6057 raised High", "MFC1 cleared High",
                          "V1 acknowledged Medium", "V1 raised Medium", "MFC1 raised High"}));
    QStringList listed;
    for (const AlarmTransition &s : again.listedAtStart())
        listed << s.source + " " + AlarmTransition::stateName(s.state) + " " + s.text;
    // V1 stands first although the last step of MFC1 is later, t + 3000 against t + 2000. The list
    // is therefore not ordered by last step.
    QCOMPARE(listed, (QStringList{"V1 acknowledged no answer",
                                  "MFC1 cleared abnormal flow: set 20, flow 9.7"}));
}

QTEST_GUILESS_MAIN(TestAlarmRecorder)
#include "tst_alarmrecorder.moc"
