/*
 * Checks how AlarmDelays holds back raised and cleared alarms, and how it reads its ALARM_DELAY
 * lines. Delays parsed by fromLines() go into an AlarmDelays together with a FakeClock, so no test
 * waits for real time. Time passes in two steps: the test moves the clock and then calls
 * advance(), which emits whatever has fallen due. The scripted rows compare each signal with the
 * second it came at, and the line rows compare parsed milliseconds or the exact problem text.
 */
#include <QtTest>

#include "alarms/alarmdelays.h"
#include "fakeclock.h"

class TestAlarmDelays : public QObject
{
    Q_OBJECT

private slots:
    void scripted_data();
    void scripted();
    void numbersOfTheLastRaise();
    void lines_data();
    void lines();
};

void TestAlarmDelays::scripted_data()
{
    QTest::addColumn<QString>("delay");
    // "raise", "clear" or a number of seconds to wait.
    QTest::addColumn<QStringList>("script");
    // What passed, with the second it passed at.
    QTest::addColumn<QStringList>("passed");

    QTest::newRow("no delay") << "" << QStringList{"raise", "5", "clear"}
                              << QStringList{"raised 0", "cleared 5"};
    // Nothing at 9 seconds, raised at 10: the alarm passes once the full delay has gone by, not a
    // second later.
    QTest::newRow("on-delay held")
        << "MFC1 10 0" << QStringList{"raise", "9", "1"} << QStringList{"raised 10"};
    // The clear at 9 drops the waiting raise, so nothing is emitted at 10. No cleared follows
    // either, since the alarm never got out.
    QTest::newRow("on-delay not held")
        << "MFC1 10 0" << QStringList{"raise", "9", "clear", "5"} << QStringList{};
    // The condition stands for 12 seconds in all but never longer than 4 at a stretch. Each clear
    // starts the count afresh; the delay doesn't add up the pieces.
    QTest::newRow("on-delay, chattering")
        << "MFC1 10 0"
        << QStringList{"raise", "4", "clear", "raise", "4", "clear", "raise", "4", "clear", "20"}
        << QStringList{};
    // A repeated raise doesn't restart the wait: the alarm passes 10 seconds after the first one,
    // not after the second at 5.
    QTest::newRow("on-delay, raised again while waiting")
        << "MFC1 10 0" << QStringList{"raise", "5", "raise", "5"} << QStringList{"raised 10"};
    QTest::newRow("on-delay, clear after it") << "MFC1 10 0" << QStringList{"raise", "12", "clear"}
                                              << QStringList{"raised 10", "cleared 12"};
    QTest::newRow("off-delay held") << "MFC1 0 30" << QStringList{"raise", "clear", "30"}
                                    << QStringList{"raised 0", "cleared 30"};
    // The raise at 20 cancels the pending clear and is passed on at once, though no cleared came
    // between the two. Nothing follows at 30.
    QTest::newRow("off-delay, back in time")
        << "MFC1 0 30" << QStringList{"raise", "clear", "20", "raise", "40"}
        << QStringList{"raised 0", "raised 20"};
    // The second clear, at 20, starts a full off-delay of its own: still nothing at 49, cleared at
    // 50.
    QTest::newRow("off-delay, back in time, then gone")
        << "MFC1 0 30" << QStringList{"raise", "clear", "20", "raise", "clear", "29", "1"}
        << QStringList{"raised 0", "raised 20", "cleared 50"};
    // A repeated clear doesn't extend the wait, which still runs from the first one at 0.
    QTest::newRow("off-delay, cleared twice")
        << "MFC1 0 30" << QStringList{"raise", "clear", "10", "clear", "20"}
        << QStringList{"raised 0", "cleared 30"};
    QTest::newRow("both") << "MFC1 5 5" << QStringList{"raise", "5", "clear", "5"}
                          << QStringList{"raised 5", "cleared 10"};
    // The script raises MFC1, so a delay set for MFC2 leaves it undelayed.
    QTest::newRow("another device")
        << "MFC2 10 10" << QStringList{"raise", "clear"} << QStringList{"raised 0", "cleared 0"};
    // The delay is 1500 ms. It hasn't run out at second 1, so the alarm passes at the next call,
    // at second 2.
    QTest::newRow("fractions of a second")
        << "MFC1 1.5 0" << QStringList{"raise", "1", "1"} << QStringList{"raised 2"};
}

void TestAlarmDelays::scripted()
{
    QFETCH(QString, delay);
    QFETCH(QStringList, script);
    QFETCH(QStringList, passed);

    FakeClock clock;
    const QDateTime start = clock.time;
    QStringList problems;
    // An empty column has to become an empty list: a list holding one empty string would be a line
    // to parse.
    AlarmDelays delays(
        AlarmDelays::fromLines(delay.isEmpty() ? QStringList{} : QStringList{delay}, &problems),
        &clock);
    QVERIFY(problems.isEmpty());
    QStringList seen;
    // The signals arrive while raise(), clear() or advance() is still running, so the clock shows
    // the second at which the alarm passed.
    const auto note = [&](const char *what) {
        seen << QStringLiteral("%1 %2").arg(what).arg(start.secsTo(clock.now()));
    };
    connect(&delays, &AlarmDelays::raised, this, [&] { note("raised"); });
    connect(&delays, &AlarmDelays::cleared, this, [&] { note("cleared"); });

    AlarmTransition condition;
    condition.source = "MFC1";
    condition.kind = "flow";
    for (const QString &step : std::as_const(script)) {
        if (step == "raise") {
            delays.raise(condition);
        } else if (step == "clear") {
            delays.clear(condition);
        } else {
            // Second by second, as the timer would.
            for (int second = 0; second < step.toInt(); ++second) {
                // The clock moves first, as advance() judges what is due by the time it finds
                // there.
                clock.advanceSecs(1);
                delays.advance();
            }
        }
    }
    QCOMPARE(seen, passed);
}

// The on-delay holds the alarm back, not what it says.
void TestAlarmDelays::numbersOfTheLastRaise()
{
    // The spy can store the signal's argument only if its type is known to the meta-type system.
    qRegisterMetaType<AlarmTransition>();
    FakeClock clock;
    QStringList problems;
    AlarmDelays delays(AlarmDelays::fromLines({"MFC1 10 0"}, &problems), &clock);
    QSignalSpy raised(&delays, &AlarmDelays::raised);
    AlarmTransition condition;
    condition.source = "MFC1";
    condition.kind = "flow";
    condition.text = "abnormal flow: set 20, flow 9.7";
    delays.raise(condition);
    condition.text = "abnormal flow: set 20, flow 8";
    delays.raise(condition);
    // One jump and one advance() will do: the delay is measured on the clock, not by the number of
    // calls.
    clock.advanceSecs(10);
    delays.advance();
    QCOMPARE(raised.size(), 1);
    const auto passed = raised.first().first().value<AlarmTransition>();
    QCOMPARE(passed.text, condition.text);
    // The passed alarm carries the second raise's text but the time at which it got through, 10
    // seconds after the start. The test never set a time on the condition.
    QCOMPARE(passed.time, clock.time);
}

void TestAlarmDelays::lines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("onMs");
    QTest::addColumn<qint64>("offMs");
    // An empty problem marks a line that must be accepted. For the others the name and the two
    // times are only fillers.
    QTest::addColumn<QString>("problem");

    QTest::newRow("plain") << "MFC1 10 20"
                           << "MFC1" << qint64(10000) << qint64(20000) << "";
    // The last two words are the delays and all before them is the name, so blanks in a name need
    // no quotes.
    QTest::newRow("name with blanks") << "Ar L1 0 2.5"
                                      << "Ar L1" << qint64(0) << qint64(2500) << "";
    QTest::newRow("quoted name") << "\"Ar L1\" 1 1"
                                 << "Ar L1" << qint64(1000) << qint64(1000) << "";
    QTest::newRow("too short") << "MFC1 10"
                               << "" << qint64(0) << qint64(0)
                               << "Skipping ALARM_DELAY [MFC1 10] : needs NAME ON_SECONDS "
                                  "OFF_SECONDS";
    QTest::newRow("negative") << "MFC1 -1 10"
                              << "" << qint64(0) << qint64(0)
                              << "Skipping ALARM_DELAY [MFC1 -1 10] : the delays are 0 to 86400 "
                                 "seconds";
    QTest::newRow("not a number") << "MFC1 10 soon"
                                  << "" << qint64(0) << qint64(0)
                                  << "Skipping ALARM_DELAY [MFC1 10 soon] : the delays are 0 to "
                                     "86400 seconds";
    // One second over the limit refuses the whole line, though its off-delay is good.
    QTest::newRow("more than a day") << "MFC1 86401 0"
                                     << "" << qint64(0) << qint64(0)
                                     << "Skipping ALARM_DELAY [MFC1 86401 0] : the delays are 0 "
                                        "to 86400 seconds";
}

void TestAlarmDelays::lines()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(qint64, onMs);
    QFETCH(qint64, offMs);
    QFETCH(QString, problem);

    QStringList problems;
    const AlarmDelays::Delays delays = AlarmDelays::fromLines({line}, &problems);
    QCOMPARE(problems, problem.isEmpty() ? QStringList{} : QStringList{problem});
    // A refused line leaves no entry behind, not even one with zero delays.
    QCOMPARE(delays.size(), problem.isEmpty() ? 1 : 0);
    if (problem.isEmpty()) {
        QCOMPARE(delays.value(name).onMs, onMs);
        QCOMPARE(delays.value(name).offMs, offMs);
    }
}

QTEST_GUILESS_MAIN(TestAlarmDelays)
#include "tst_alarmdelays.moc"
