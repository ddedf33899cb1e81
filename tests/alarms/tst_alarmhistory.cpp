/*
 * Checks that AlarmHistory keeps alarm transitions in an SQLite file, cuts old ones, filters them,
 * and carries on from memory when the file can't be used. Transitions go in by record() and come
 * back newest first from query(); the list of standing alarms takes a path of its own, from
 * saveListed() to listedAtStart() of a later run. A restart is played by opening a second
 * AlarmHistory on the same path. Directory and clock are shared members, which init() renews
 * before each test and each data row.
 */
#include <QtTest>

#include <unistd.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include "alarms/alarmhistory.h"
#include "fakeclock.h"

namespace {

// Builds a flow transition with the fields left out by most tests filled in. Who and reason stay
// empty and are set by the caller where they matter.
AlarmTransition step(const QDateTime &time, const QString &source, AlarmTransition::State state,
                     AlarmTransition::Priority priority = AlarmTransition::High,
                     const QString &text = "abnormal flow: set 20, flow 9.7")
{
    AlarmTransition t;
    t.time = time;
    t.source = source;
    t.kind = "flow";
    t.priority = priority;
    t.state = state;
    t.text = text;
    return t;
}

// Turns transitions into strings of source, state and time, so that a failed comparison can be
// read. Milliseconds are included, so a time rounded to seconds on its way through the database
// would show.
QStringList described(const QList<AlarmTransition> &steps)
{
    QStringList result;
    for (const AlarmTransition &t : steps)
        result << QStringLiteral("%1 %2 %3")
                      .arg(t.source, AlarmTransition::stateName(t.state),
                           t.time.toString(Qt::ISODateWithMs));
    return result;
}

} // namespace

class TestAlarmHistory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void restartKeepsIt();
    void cutAfterDays_data();
    void cutAfterDays();
    void cutWhileRunning();
    void unusableDatabase_data();
    void unusableDatabase();
    void writeFailsLater();
    void filters_data();
    void filters();

private:
    AlarmHistory::Options optionsIn(const QString &dir) const;

    std::unique_ptr<QTemporaryDir> dir;
    FakeClock clock;
};

void TestAlarmHistory::init()
{
    // All tests use the same file name, so each needs its own directory. Replacing the pointer
    // deletes the former directory with the database in it.
    dir = std::make_unique<QTemporaryDir>();
    // cutWhileRunning() moves the clock, so it's set back to its start time here.
    clock = FakeClock();
}

AlarmHistory::Options TestAlarmHistory::optionsIn(const QString &path) const
{
    AlarmHistory::Options options;
    options.path = path + "/alarms.db";
    return options;
}

void TestAlarmHistory::restartKeepsIt()
{
    const QDateTime t = clock.time;
    const QList<AlarmTransition> steps{
        step(t, "MFC1", AlarmTransition::Raised),
        step(t.addMSecs(1500), "MFC1", AlarmTransition::Acknowledged),
        step(t.addSecs(3), "V1", AlarmTransition::Raised, AlarmTransition::Medium, "no answer"),
    };
    AlarmTransition shelved = step(t.addSecs(4), "V1", AlarmTransition::Shelved);
    shelved.who = "op1";
    // Quotes, a semicolon and an SQL statement: the text has to come back unchanged, which it does
    // only if it's stored as a value and never becomes part of a statement.
    shelved.reason = "it's \"chattering\"; DROP TABLE transitions;";
    {
        // The block ends the first run: history is destroyed before the next one opens the file.
        AlarmHistory history(optionsIn(dir->path()), &clock);
        QVERIFY(history.open());
        QVERIFY(history.listedAtStart().isEmpty());
        for (const AlarmTransition &s : steps)
            history.record(s);
        history.record(shelved);
        // The list is given by the caller and isn't worked out from the transitions. V1 was
        // shelved last, yet its raised step is what has to come back.
        history.saveListed({steps.at(1), steps.at(2)});
    }
    AlarmHistory again(optionsIn(dir->path()), &clock);
    QVERIFY(again.open());
    const QList<AlarmTransition> kept = again.query({});
    // Newest first, so the shelving at 4 seconds leads and the raise at 0 comes last.
    QCOMPARE(described(kept), described({shelved, steps.at(2), steps.at(1), steps.at(0)}));
    QCOMPARE(kept.first().who, "op1");
    QCOMPARE(kept.first().reason, shelved.reason);
    QCOMPARE(kept.at(1).priority, AlarmTransition::Medium);
    QCOMPARE(kept.at(1).text, "no answer");
    // The saved list keeps the order it was given in, unlike query(), which turns it round.
    QCOMPARE(described(again.listedAtStart()), described({steps.at(1), steps.at(2)}));
    // The list saved at the end replaces the one before.
    again.saveListed({});
    // Opened while again is still alive, so the empty list has to be in the file already when
    // saveListed() returns, and two histories must be able to share one file.
    AlarmHistory third(optionsIn(dir->path()), &clock);
    QVERIFY(third.open());
    QVERIFY(third.listedAtStart().isEmpty());
}

void TestAlarmHistory::cutAfterDays_data()
{
    QTest::addColumn<int>("keepDays");
    QTest::addColumn<QStringList>("kept");

    // The transitions are 99 days, 89 days and 0 days old. Keeping 90 days drops only the first,
    // keeping 7 drops the first two.
    QTest::newRow("90 days") << 90 << QStringList{"new", "89d"};
    QTest::newRow("7 days") << 7 << QStringList{"new"};
    QTest::newRow("100 days") << 100 << QStringList{"new", "89d", "99d"};
}

void TestAlarmHistory::cutAfterDays()
{
    QFETCH(int, keepDays);
    QFETCH(QStringList, kept);

    {
        // The first run fills the file under the default options. The "100 days" row shows that it
        // leaves even the oldest transition in place for the second run to judge.
        AlarmHistory history(optionsIn(dir->path()), &clock);
        QVERIFY(history.open());
        history.record(step(clock.time.addDays(-99), "99d", AlarmTransition::Raised));
        history.record(step(clock.time.addDays(-89), "89d", AlarmTransition::Raised));
        history.record(step(clock.time, "new", AlarmTransition::Raised));
    }
    AlarmHistory::Options options = optionsIn(dir->path());
    // Only the second run has the row's limit, so the cut has to reach transitions that an earlier
    // run wrote.
    options.keepDays = keepDays;
    AlarmHistory history(options, &clock);
    QVERIFY(history.open());
    QStringList sources;
    for (const AlarmTransition &t : history.query({}))
        sources << t.source;
    QCOMPARE(sources, kept);
}

void TestAlarmHistory::cutWhileRunning()
{
    AlarmHistory::Options options = optionsIn(dir->path());
    options.keepDays = 1;
    AlarmHistory history(options, &clock);
    QVERIFY(history.open());
    history.record(step(clock.time, "first", AlarmTransition::Raised));
    // One second more than the single day kept. The first transition has to go without another
    // open(), as a panel may run for months.
    clock.advanceSecs(24 * 3600 + 1);
    history.record(step(clock.time, "second", AlarmTransition::Raised));
    QCOMPARE(history.query({}).size(), 1);
    QCOMPARE(history.query({}).first().source, "second");
}

void TestAlarmHistory::unusableDatabase_data()
{
    QTest::addColumn<QString>("place");
    QTest::newRow("read-only directory") << "read-only";
    // No branch in the test makes this directory, so the path simply leads nowhere.
    QTest::newRow("missing directory") << "missing";
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("a directory in its place") << "directory";
}

void TestAlarmHistory::unusableDatabase()
{
    QFETCH(QString, place);

    const QString path = dir->filePath(place);
    AlarmHistory::Options options = optionsIn(path);
    if (place == "read-only") {
        // Permission bits don't hold root back, so open() would succeed and the row would fail for
        // no fault of the code.
        if (geteuid() == 0)
            QSKIP("root writes into read-only directories");
        QVERIFY(QDir().mkdir(path));
        // The directory can be entered and listed, but no file can be created in it.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
    } else if (place == "garbage") {
        QVERIFY(QDir().mkdir(path));
        QFile file(options.path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    } else if (place == "directory") {
        // Makes a directory with the very name the database file should have.
        QVERIFY(QDir().mkpath(options.path));
    }

    AlarmHistory history(options, &clock);
    // Both spies have to be in place before open(), which is where the failure is first noticed.
    QSignalSpy unavailable(&history, &AlarmHistory::unavailable);
    QSignalSpy journal(&history, &AlarmHistory::journal);
    QVERIFY(!history.open());
    QVERIFY(!history.isStored());
    // The calls stay usable after a failed open(). They must not report the failure again: the
    // counts below are 1 although three writes follow.
    history.record(step(clock.time, "MFC1", AlarmTransition::Raised));
    history.record(step(clock.time.addSecs(1), "MFC1", AlarmTransition::Cleared));
    history.saveListed({step(clock.time, "MFC1", AlarmTransition::Cleared)});
    QCOMPARE(unavailable.size(), 1);
    QCOMPARE(journal.size(), 1);
    QVERIFY2(journal.first().first().toString().startsWith(
                 "Alarm history not saved: " + options.path + ": "),
             qPrintable(journal.first().first().toString()));
    // The run goes on from memory.
    QCOMPARE(described(history.query({})),
             described({step(clock.time.addSecs(1), "MFC1", AlarmTransition::Cleared),
                        step(clock.time, "MFC1", AlarmTransition::Raised)}));
    // Gives the write bit back, so that the temporary directory can be removed at the end.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Nothing was made where nothing could be made.
    QVERIFY(place == "garbage" || place == "directory" || !QFile::exists(options.path));
}

// Another process holds the file: the write fails once, quickly, and the
// transitions stay in memory.
void TestAlarmHistory::writeFailsLater()
{
    AlarmHistory history(optionsIn(dir->path()), &clock);
    QSignalSpy unavailable(&history, &AlarmHistory::unavailable);
    QVERIFY(history.open());
    history.record(step(clock.time, "before", AlarmTransition::Raised));
    {
        // The connection and its query live in a block of their own, because removeDatabase() must
        // not be called while objects still use the connection.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(optionsIn(dir->path()).path);
        QVERIFY(other.open());
        QSqlQuery lock(other);
        // An exclusive transaction shuts out other connections to the file, so the next record()
        // can't write.
        QVERIFY(lock.exec("BEGIN EXCLUSIVE"));
        history.record(step(clock.time.addSecs(1), "during", AlarmTransition::Raised));
        // The second write after the failure must stay silent: one unavailable signal covers both.
        history.record(step(clock.time.addSecs(2), "after", AlarmTransition::Raised));
        QVERIFY(lock.exec("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase("other");
    QCOMPARE(unavailable.size(), 1);
    QVERIFY(!history.isStored());
    QStringList sources;
    for (const AlarmTransition &t : history.query({}))
        sources << t.source;
    // "before" was recorded while the database still worked, the other two after it was shut out.
    // query() has to give all three as one list, still newest first.
    QCOMPARE(sources, (QStringList{"after", "during", "before"}));
}

void TestAlarmHistory::filters_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("fromMinute");
    QTest::addColumn<int>("toMinute");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("priority");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("found");

    // Every filter runs once against the database and once against memory. The expected results
    // are the same, so the two ways of searching can't drift apart.
    for (const bool stored : {true, false}) {
        const QString in = stored ? " (database)" : " (memory)";
        // Starts a row with its first column filled in and returns it, so that the other columns
        // can be streamed on. The suffix keeps the tags of the two rounds apart.
        const auto row = [&in, stored](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(name + in)) << stored;
        };
        // Each entry is a source and the minute it was raised at. In the rows, -1 for a time or
        // priority and an empty text mean no filter.
        const QStringList all{"V1_x 3", "MFC12 2", "V1 1", "MFC1 0"};
        row("nothing") << -1 << -1 << "" << -1 << "" << 100 << all;
        // The start belongs to the span: the transition at minute 2 is found.
        row("from") << 2 << -1 << "" << -1 << "" << 100 << QStringList{"V1_x 3", "MFC12 2"};
        row("to, not itself") << -1 << 2 << "" << -1 << "" << 100 << QStringList{"V1 1", "MFC1 0"};
        // From 1 up to but not including 3 gives minutes 1 and 2, so spans set end to end never
        // show a transition twice.
        row("span") << 1 << 3 << "" << -1 << "" << 100 << QStringList{"MFC12 2", "V1 1"};
        // Any part of the name matches, in either case.
        row("source part") << -1 << -1 << "mfc1" << -1 << "" << 100
                           << QStringList{"MFC12 2", "MFC1 0"};
        // In an SQL LIKE pattern the underscore stands for any one character, and "1_" would then
        // find the 12 in MFC12 too.
        row("underscore taken literally")
            << -1 << -1 << "1_" << -1 << "" << 100 << QStringList{"V1_x 3"};
        row("priority") << -1 << -1 << "" << int(AlarmTransition::Medium) << "" << 100
                        << QStringList{"V1_x 3", "V1 1"};
        row("text part") << -1 << -1 << "" << -1 << "ANSWER" << 100
                         << QStringList{"V1_x 3", "V1 1"};
        // As a LIKE wildcard this would match every text. Taken as a plain character it's found
        // only in "flow at 100%".
        row("percent taken literally")
            << -1 << -1 << "" << -1 << "%" << 100 << QStringList{"MFC12 2"};
        // All conditions have to hold together; here they leave the two V sources.
        row("all at once") << 0 << 4 << "v" << int(AlarmTransition::Medium) << "no" << 100
                           << QStringList{"V1_x 3", "V1 1"};
        row("limit keeps the newest")
            << -1 << -1 << "" << -1 << "" << 2 << QStringList{"V1_x 3", "MFC12 2"};
    }
}

void TestAlarmHistory::filters()
{
    QFETCH(bool, stored);
    QFETCH(int, fromMinute);
    QFETCH(int, toMinute);
    QFETCH(QString, source);
    QFETCH(int, priority);
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QStringList, found);

    const QDateTime t = clock.time;
    // The directory "missing" is never made, so open() fails and the history works from memory.
    AlarmHistory history(optionsIn(stored ? dir->path() : dir->filePath("missing")), &clock);
    QCOMPARE(history.open(), stored);
    using S = AlarmTransition;
    history.record(step(t, "MFC1", S::Raised, S::High, "abnormal flow: set 20, flow 9.7"));
    history.record(step(t.addSecs(60), "V1", S::Raised, S::Medium, "no answer"));
    history.record(step(t.addSecs(120), "MFC12", S::Raised, S::Low, "flow at 100%"));
    history.record(step(t.addSecs(180), "V1_x", S::Raised, S::Medium, "no answer"));

    AlarmHistory::Filter filter;
    // A bound of -1 leaves the filter's time as it was built, which means open on that side.
    if (fromMinute >= 0)
        filter.from = t.addSecs(fromMinute * 60);
    if (toMinute >= 0)
        filter.to = t.addSecs(toMinute * 60);
    filter.source = source;
    filter.priority = priority;
    filter.text = text;
    filter.limit = limit;
    QStringList result;
    for (const AlarmTransition &s : history.query(filter))
        result << QStringLiteral("%1 %2").arg(s.source).arg(t.secsTo(s.time) / 60);
    QCOMPARE(result, found);
}

QTEST_GUILESS_MAIN(TestAlarmHistory)
#include "tst_alarmhistory.moc"
