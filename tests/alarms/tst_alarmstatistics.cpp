/*
 * Checks the figures computed from a list of alarm transitions and a given time. A hand-made
 * history with known times serves for the exact figures: bars per ten minutes, shares by priority,
 * rates, top sources, chattering and standing alarms. Two further tests cover the cut at ten
 * sources and an empty history. The present time is a constant passed in, so the results do not
 * depend on when the test runs.
 */
#include <QtTest>

#include "alarms/alarmstatistics.h"

namespace {

const QDateTime now{QDate(2026, 3, 2), QTime(12, 5)};

// Times are given as seconds before now, so in a list in time order the numbers fall.
AlarmTransition step(qint64 secondsAgo, const QString &source, AlarmTransition::State state,
                     AlarmTransition::Priority priority = AlarmTransition::High)
{
    AlarmTransition t;
    t.time = now.addSecs(-secondsAgo);
    t.source = source;
    t.kind = source.startsWith("MFC") ? "flow" : "answer";
    t.priority = priority;
    t.state = state;
    t.text = "text of " + source;
    return t;
}

// In time order: a chattering MFC1, one answer alarm of V1, one of V2 that
// has stood since yesterday, a link alarm that cleared.
QList<AlarmTransition> knownSequence()
{
    using S = AlarmTransition;
    return {
        step(30 * 3600, "V2", S::Raised, S::Low),
        step(2 * 3600, "V1", S::Raised, S::Medium),
        step(2 * 3600 - 60, "V1", S::Acknowledged, S::Medium),
        step(3600, "LINK", S::Raised),
        step(3000, "LINK", S::Cleared),
        step(300, "MFC1", S::Raised),
        step(290, "MFC1", S::Cleared),
        step(270, "MFC1", S::Raised),
        step(260, "MFC1", S::Cleared),
        step(240, "MFC1", S::Raised),
        step(100, "MFC1", S::Shelved),
    };
}

QStringList counts(const QList<AlarmStatistics::Count> &list)
{
    QStringList result;
    for (const AlarmStatistics::Count &c : list)
        result << QStringLiteral("%1 %2").arg(c.source).arg(c.count);
    return result;
}

} // namespace

class TestAlarmStatistics : public QObject
{
    Q_OBJECT

private slots:
    void knownSequenceGivesItsFigures();
    void topTenOnly();
    void noAlarmsNoRates();
};

void TestAlarmStatistics::knownSequenceGivesItsFigures()
{
    const AlarmStatistics::Result r = AlarmStatistics::compute(knownSequence(), now);

    // Bars end at the next full ten minutes: 12:10.
    QCOMPARE(r.from, QDateTime(QDate(2026, 3, 1), QTime(12, 10)));
    QCOMPARE(r.perTenMinutes.size(), 144);
    QList<int> bars(144, 0);
    // 10:05 is 1315 minutes after the start of the bars, and 1315 / 10 rounded down is bar 131.
    bars[131] = 1; // V1 at 10:05
    bars[137] = 1; // LINK at 11:05
    bars[143] = 3; // MFC1 from 12:00:00 to 12:01:00
    QCOMPARE(r.perTenMinutes, bars);

    // V2 was raised 30 hours ago, before the first bar, and is not counted. Of the five others,
    // four are High (MFC1 three times, LINK once): 80 percent.
    QCOMPARE(r.raised, 5);
    QCOMPARE(r.share(AlarmTransition::High), 80.0);
    QCOMPARE(r.share(AlarmTransition::Medium), 20.0);
    QCOMPARE(r.share(AlarmTransition::Low), 0.0);
    // Six raises over the 30 hours the history covers.
    QCOMPARE(r.perHour, 0.2);
    // 6 raises / 30 hours = 0.2 per hour, times 24 = 4.8 per day. Here V2 does count.
    QCOMPARE(r.perDay, 4.8);

    QCOMPARE(counts(r.topSources), (QStringList{"MFC1 3", "LINK 1", "V1 1"}));
    // The three raises of MFC1 lie within 60 seconds, from 300 to 240 seconds ago.
    QCOMPARE(counts(r.chattering), QStringList{"MFC1 3"});
    // V1 has not cleared either, but after two hours it is not yet listed as standing.
    QCOMPARE(r.standing.size(), 1);
    QCOMPARE(r.standing.first().source, "V2");
    QCOMPARE(r.standing.first().since, now.addSecs(-30 * 3600));
    QCOMPARE(r.standing.first().text, "text of V2");
}

void TestAlarmStatistics::topTenOnly()
{
    QList<AlarmTransition> steps;
    // Source S<n> raised n times, each a few minutes apart: none chatters.
    for (int n = 1; n <= 12; ++n)
        for (int i = 0; i < n; ++i)
            steps << step(i * 300 + n, QStringLiteral("S%1").arg(n, 2, 10, QLatin1Char('0')),
                          AlarmTransition::Raised);
    // The loops produce the newest raise of each source first, so the steps are put into time
    // order, as in knownSequence().
    std::sort(steps.begin(), steps.end(),
              [](const AlarmTransition &a, const AlarmTransition &b) { return a.time < b.time; });
    const AlarmStatistics::Result r = AlarmStatistics::compute(steps, now);
    QCOMPARE(r.topSources.size(), 10);
    QCOMPARE(counts(r.topSources).first(), "S12 12");
    // Twelve sources have 1 to 12 raises; the ten largest run from 12 down to 3, which drops S02
    // and S01.
    QCOMPARE(counts(r.topSources).last(), "S03 3");
    QVERIFY(r.chattering.isEmpty());
}

void TestAlarmStatistics::noAlarmsNoRates()
{
    // With no history there are no hours or raises to divide by; rates and shares must come out as
    // 0, and the bars are still 144.
    const AlarmStatistics::Result r = AlarmStatistics::compute({}, now);
    QCOMPARE(r.perTenMinutes, QList<int>(144, 0));
    QCOMPARE(r.perHour, 0.0);
    QCOMPARE(r.share(AlarmTransition::High), 0.0);
    QVERIFY(r.topSources.isEmpty());
    QVERIFY(r.standing.isEmpty());
}

QTEST_GUILESS_MAIN(TestAlarmStatistics)
#include "tst_alarmstatistics.moc"
