/*
 * Checks when AlarmFlood reports that a flood starts and ends. A script of raises and waits drives
 * it by noteRaised() and advance() on a FakeClock, and each floodChanged is noted with its second.
 * More than 10 raises within 10 minutes start a flood; it ends once fewer than 5 are left in that
 * window. The gap between the two limits keeps the state from flickering.
 */
#include <QtTest>

#include "alarms/alarmflood.h"
#include "fakeclock.h"

class TestAlarmFlood : public QObject
{
    Q_OBJECT

private slots:
    void scripted_data();
    void scripted();
};

void TestAlarmFlood::scripted_data()
{
    // "N every S": N raises, S seconds apart; "wait S".
    QTest::addColumn<QStringList>("script");
    // The flood's start and end with the second it happened at.
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<bool>("flooding");

    QTest::newRow("10 in 10 minutes: no flood")
        << QStringList{"10 every 1", "wait 700"} << QStringList{} << false;
    // The first raise comes at 0 and the eleventh at 10, and it's the eleventh that starts the
    // flood.
    QTest::newRow("11 in 10 minutes")
        << QStringList{"11 every 1"} << QStringList{"started 10"} << true;
    // Ten gaps of 61 seconds make 610, so the first raise has left the 600-second window when the
    // eleventh comes.
    QTest::newRow("11 spread over more than 10 minutes")
        << QStringList{"11 every 61"} << QStringList{} << false;
    // Still a flood at 599. At 600 all eleven raises leave the window together.
    QTest::newRow("11 in a burst, ends when they age")
        << QStringList{"11 every 0", "wait 599", "wait 1"} << QStringList{"started 0", "ended 600"}
        << false;
    QTest::newRow("still 5 in the window: goes on")
        << QStringList{"11 every 0", "wait 300", "5 every 0", "wait 300"}
        << QStringList{"started 0"} << true;
    QTest::newRow("4 left in the window: ends")
        << QStringList{"11 every 0", "wait 300", "4 every 0", "wait 300"}
        << QStringList{"started 0", "ended 600"} << false;
    // The ended flood leaves no raises behind, so it takes eleven new ones to start the next, even
    // in the same second.
    QTest::newRow("a second flood") << QStringList{"11 every 0", "wait 600", "11 every 0"}
                                    << QStringList{"started 0", "ended 600", "started 600"} << true;
    // Raises come at 0, 10 and so on to 100. The one from 60 leaves the window at 660, and with
    // only those from 70 to 100 left, four, the flood ends.
    QTest::newRow("falling rate: ends below 5")
        << QStringList{"11 every 10", "wait 500", "wait 100"}
        << QStringList{"started 100", "ended 660"} << false;
}

void TestAlarmFlood::scripted()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, changes);
    QFETCH(bool, flooding);

    FakeClock clock;
    const QDateTime start = clock.time;
    AlarmFlood flood({}, &clock);
    QStringList seen;
    QStringList journal;
    connect(&flood, &AlarmFlood::floodChanged, this, [&](bool on) {
        seen
            << QStringLiteral("%1 %2").arg(on ? "started" : "ended").arg(start.secsTo(clock.now()));
    });
    connect(&flood, &AlarmFlood::journal, this, [&](const QString &l) { journal << l; });
    const auto wait = [&](int seconds) {
        // advance() is called every second, so that an end is noted at the second it falls due and
        // not at the end of the wait.
        for (int second = 0; second < seconds; ++second) {
            clock.advanceSecs(1);
            flood.advance();
        }
    };
    for (const QString &step : std::as_const(script)) {
        const QStringList words = step.split(' ');
        if (words.first() == "wait") {
            wait(words.at(1).toInt());
            continue;
        }
        for (int raise = 0; raise < words.first().toInt(); ++raise) {
            // No wait before the first raise: N raises have N - 1 gaps between them.
            if (raise > 0)
                wait(words.at(2).toInt());
            flood.noteRaised();
        }
    }
    QCOMPARE(seen, changes);
    QCOMPARE(flood.inFlood(), flooding);
    // Each change writes one journal line, in the same order as the signals.
    QCOMPARE(journal.size(), changes.size());
    for (int i = 0; i < changes.size(); ++i)
        QVERIFY2(journal.at(i).startsWith(changes.at(i).startsWith("started")
                                              ? "Alarm flood started: "
                                              : "Alarm flood ended: "),
                 qPrintable(journal.at(i)));
}

QTEST_GUILESS_MAIN(TestAlarmFlood)
#include "tst_alarmflood.moc"
