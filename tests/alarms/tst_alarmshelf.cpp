/*
 * Checks the two ways of setting alarms aside: shelving one alarm for a limited time, and taking a
 * whole source out of service until it is put back. The table-driven tests play short scripts of
 * words against a fresh object and compare its final state with the signals collected on the way.
 * Time comes from a fake clock that the test moves by hand, and the shelf is told to look at it
 * through advance(). Further tests cover refused requests and the contents of the emitted
 * transitions.
 */
#include <QtTest>

#include "alarms/alarmshelf.h"
#include "alarms/outofservicelist.h"
#include "fakeclock.h"

namespace {

// The one alarm that these tests shelve. Its source and kind, MFC1 and flow, are the key by which
// the scripts clear, raise and unshelve it.
AlarmTransition flowAlarm()
{
    AlarmTransition alarm;
    alarm.source = "MFC1";
    alarm.kind = "flow";
    alarm.priority = AlarmTransition::High;
    alarm.text = "abnormal flow: set 20, flow 9.7";
    return alarm;
}

// The 15 minutes and the reason must agree with the "shelve 15" steps and with the reason that
// shelving() passes.
const QString shelvedLine = "Alarm shelved: [MFC1] abnormal flow: set 20, flow 9.7 for 15 min: "
                            "sensor swap";
const QString unshelvedLine = "Alarm unshelved: [MFC1] abnormal flow: set 20, flow 9.7";

} // namespace

class TestAlarmShelf : public QObject
{
    Q_OBJECT

private slots:
    void shelving_data();
    void shelving();
    void refusals_data();
    void refusals();
    void transitionsSayWhoAndWhy();
    void outOfService_data();
    void outOfService();
};

void TestAlarmShelf::shelving_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("shelved");
    // What the shelf let go of: "back" to the list or "gone".
    QTest::addColumn<QStringList>("released");
    QTest::addColumn<QStringList>("journal");

    const QStringList both{shelvedLine, unshelvedLine};
    QTest::newRow("shelve") << QStringList{"shelve 15"} << true << QStringList{}
                            << QStringList{shelvedLine};
    // 15 minutes are 900 seconds: at 899 the alarm is still shelved, at 900 it is released. The
    // end itself no longer belongs to the time on the shelf.
    QTest::newRow("a second before the end") << QStringList{"shelve 15", "wait 899"} << true
                                             << QStringList{} << QStringList{shelvedLine};
    QTest::newRow("at the end") << QStringList{"shelve 15", "wait 900"} << false
                                << QStringList{"back"} << both;
    // Clearing does not take the alarm off the shelf. It only decides what happens at the end:
    // there is nothing to bring back, so it is "gone".
    QTest::newRow("cleared meanwhile")
        << QStringList{"shelve 15", "clear", "wait 900"} << false << QStringList{"gone"} << both;
    QTest::newRow("cleared meanwhile, not yet at the end")
        << QStringList{"shelve 15", "clear", "wait 600"} << true << QStringList{}
        << QStringList{shelvedLine};
    // The last word counts: raised again after the clear, the alarm is active at the end and goes
    // back to the list.
    QTest::newRow("cleared and raised again meanwhile")
        << QStringList{"shelve 15", "clear", "raise", "wait 900"} << false << QStringList{"back"}
        << both;
    QTest::newRow("unshelve") << QStringList{"shelve 15", "unshelve"} << false
                              << QStringList{"back"} << both;
    QTest::newRow("unshelve after a clear")
        << QStringList{"shelve 15", "clear", "unshelve"} << false << QStringList{"gone"} << both;
    QTest::newRow("unshelve twice")
        << QStringList{"shelve 15", "unshelve", "unshelve"} << false << QStringList{"back"} << both;
    // Once released by hand, the alarm must not be released a second time when the 900 seconds are
    // over: one "back", one journal line.
    QTest::newRow("the end after unshelve")
        << QStringList{"shelve 15", "unshelve", "wait 900"} << false << QStringList{"back"} << both;
    // The second request changes nothing that shows: one entry, one journal line.
    QTest::newRow("shelve twice") << QStringList{"shelve 15", "shelve 15"} << true << QStringList{}
                                  << QStringList{shelvedLine};
    QTest::newRow("shelve again after the end")
        << QStringList{"shelve 15", "wait 900", "shelve 15"} << true << QStringList{"back"}
        << QStringList{shelvedLine, unshelvedLine, shelvedLine};
    QTest::newRow("unshelve what is not shelved")
        << QStringList{"unshelve"} << false << QStringList{} << QStringList{};
    // 480 minutes are 28800 seconds, so this stops one second short. The line is copied first
    // because replace() changes the string it is called on.
    QTest::newRow("the longest time")
        << QStringList{"shelve 480", "wait 28799"} << true << QStringList{}
        << QStringList{QString(shelvedLine).replace("15 min", "480 min")};
}

void TestAlarmShelf::shelving()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, shelved);
    QFETCH(QStringList, released);
    QFETCH(QStringList, journal);

    FakeClock clock;
    // The shelf is given the clock's address and sees the time move on through it, so the clock is
    // declared first and outlives the shelf.
    AlarmShelf shelf({}, &clock);
    QStringList lines;
    QStringList let;
    connect(&shelf, &AlarmShelf::journal, this, [&lines](const QString &l) { lines << l; });
    // Only the flag is kept: it tells whether the alarm was still active when it was let go.
    connect(&shelf, &AlarmShelf::unshelved, this,
            [&let](const QString &, const QString &, bool active) {
                let << (active ? "back" : "gone");
            });
    // A step is a word and, for some words, a number: "wait 900" gives "wait" and 900. For a word
    // alone toInt() yields 0, which its branch does not use.
    for (const QString &step : std::as_const(steps)) {
        const QString word = step.section(' ', 0, 0);
        const int number = step.section(' ', 1, 1).toInt();
        QString error;
        if (word == "shelve")
            shelf.shelve(flowAlarm(), number, "sensor swap", "operator", &error);
        else if (word == "wait")
            clock.advanceSecs(number), shelf.advance();
        else if (word == "clear")
            shelf.noteCleared("MFC1", "flow");
        else if (word == "raise")
            shelf.noteRaised("MFC1", "flow");
        else if (word == "unshelve")
            shelf.unshelve("MFC1", "flow", "operator");
    }
    QCOMPARE(shelf.isShelved("MFC1", "flow"), shelved);
    QCOMPARE(shelf.entries().size(), shelved ? 1 : 0);
    QCOMPARE(let, released);
    QCOMPARE(lines, journal);
    // Another alarm of the same source is not on the shelf.
    QVERIFY(!shelf.isShelved("MFC1", "answer"));
}

// An empty error means that the request must be accepted. Both sides of each limit are tried: 200
// and 201 characters, 480 and 481 minutes.
void TestAlarmShelf::refusals_data()
{
    QTest::addColumn<int>("maxMinutes");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("error");

    const QString required = "A reason is required.";
    QTest::newRow("no reason") << 480 << 15 << "" << required;
    // Blanks, tabs and line breaks do not count as a reason.
    QTest::newRow("blank reason") << 480 << 15 << " \t\n " << required;
    QTest::newRow("200 characters") << 480 << 15 << QString(200, 'x') << "";
    QTest::newRow("201 characters")
        << 480 << 15 << QString(201, 'x') << "The reason is longer than 200 characters.";
    QTest::newRow("zero minutes") << 480 << 0 << "r"
                                  << "The time on the shelf is 1 to 480 minutes.";
    QTest::newRow("past the longest") << 480 << 481 << "r"
                                      << "The time on the shelf is 1 to 480 minutes.";
    // The configured limit takes effect and also appears in the message: 61 minutes would be fine
    // with 480 but not with 60.
    QTest::newRow("ALARM_SHELVE_MAX") << 60 << 61 << "r"
                                      << "The time on the shelf is 1 to 60 minutes.";
    QTest::newRow("ALARM_SHELVE_MAX itself") << 60 << 60 << "r"
                                             << "";
}

void TestAlarmShelf::refusals()
{
    QFETCH(int, maxMinutes);
    QFETCH(int, minutes);
    QFETCH(QString, reason);
    QFETCH(QString, error);

    FakeClock clock;
    AlarmShelf::Options options;
    options.maxMinutes = maxMinutes;
    AlarmShelf shelf(options, &clock);
    QSignalSpy journal(&shelf, &AlarmShelf::journal);
    QString message;
    // The return value and the message have to agree: true with the message left empty, or false
    // with the expected text.
    QCOMPARE(shelf.shelve(flowAlarm(), minutes, reason, "operator", &message), error.isEmpty());
    QCOMPARE(message, error);
    QCOMPARE(shelf.isShelved("MFC1", "flow"), error.isEmpty());
    // A refused request must leave no trace in the journal.
    QCOMPARE(journal.size(), error.isEmpty() ? 1 : 0);
}

void TestAlarmShelf::transitionsSayWhoAndWhy()
{
    // The spy keeps signal arguments as QVariants, from which value<AlarmTransition>() takes them
    // back below; this needs the type known to the meta-type system.
    qRegisterMetaType<AlarmTransition>();
    FakeClock clock;
    AlarmShelf shelf({}, &clock);
    QSignalSpy steps(&shelf, &AlarmShelf::transition);
    QString error;
    // Line breaks would break the journal line.
    QVERIFY(shelf.shelve(flowAlarm(), 30, " valve\nrepair ", "op1", &error));
    // Copied now, because clock.time is moved on before the comparisons.
    const QDateTime shelvedAt = clock.time;
    QCOMPARE(shelf.entries().first().until, shelvedAt.addSecs(30 * 60));
    clock.advanceSecs(30 * 60);
    shelf.advance();

    // One transition for shelving and one for the end of the time. In at(0).at(0), the first index
    // picks the signal, the second its argument.
    QCOMPARE(steps.size(), 2);
    const auto shelved = steps.at(0).at(0).value<AlarmTransition>();
    QCOMPARE(shelved.state, AlarmTransition::Shelved);
    QCOMPARE(shelved.time, shelvedAt);
    QCOMPARE(shelved.who, "op1");
    // The outer blanks are gone and the line break has become a blank.
    QCOMPARE(shelved.reason, "valve repair");
    QCOMPARE(shelved.text, flowAlarm().text);
    const auto back = steps.at(1).at(0).value<AlarmTransition>();
    QCOMPARE(back.state, AlarmTransition::Unshelved);
    QCOMPARE(back.time, clock.time);
    // Nobody unshelved it: its time ended.
    QCOMPARE(back.who, "");
    // The transition at the end still carries the priority the alarm was shelved with.
    QCOMPARE(back.priority, AlarmTransition::High);
}

// The step "out-" tries to take the source out with an empty reason. Repeated or needless steps
// are expected to add no journal line.
void TestAlarmShelf::outOfService_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("outOfService");
    QTest::addColumn<QStringList>("journal");

    const QString out = "Out of service: [MFC1]: calibration";
    const QString in = "In service: [MFC1]";
    QTest::newRow("take out") << QStringList{"out"} << true << QStringList{out};
    QTest::newRow("take out, put back")
        << QStringList{"out", "in"} << false << QStringList{out, in};
    QTest::newRow("take out twice") << QStringList{"out", "out"} << true << QStringList{out};
    QTest::newRow("put back what is in service") << QStringList{"in"} << false << QStringList{};
    QTest::newRow("without a reason") << QStringList{"out-"} << false << QStringList{};
    QTest::newRow("again after put back")
        << QStringList{"out", "in", "out"} << true << QStringList{out, in, out};
}

void TestAlarmShelf::outOfService()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, outOfService);
    QFETCH(QStringList, journal);

    FakeClock clock;
    OutOfServiceList list(&clock);
    QStringList lines;
    connect(&list, &OutOfServiceList::journal, this, [&lines](const QString &l) { lines << l; });
    QSignalSpy changed(&list, &OutOfServiceList::changed);
    for (const QString &step : std::as_const(steps)) {
        QString error;
        if (step == "out")
            list.takeOut("MFC1", "calibration", "op1", &error);
        else if (step == "out-")
            QVERIFY(!list.takeOut("MFC1", "", "op1", &error) && !error.isEmpty());
        else if (step == "in")
            list.putBack("MFC1", "op1");
    }
    QCOMPARE(list.contains("MFC1"), outOfService);
    QCOMPARE(list.entries().size(), outOfService ? 1 : 0);
    QCOMPARE(lines, journal);
    // Each journal line goes with one changed signal, so a step without effect must not emit
    // changed either: "out", "out" gives one of each.
    QCOMPARE(changed.size(), journal.size());
    QVERIFY(!list.contains("MFC2"));
}

QTEST_GUILESS_MAIN(TestAlarmShelf)
#include "tst_alarmshelf.moc"
