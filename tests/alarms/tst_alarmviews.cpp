/*
 * Checks the alarm windows against a real shelf, history or log file, on a fake clock that moves
 * only when told to, so that times can be compared as text. Each test fills its source, builds the
 * view on it, finds the widgets by object name and compares what the table or label shows; those
 * names, the column numbers and the wording are thus fixed by these tests. Files lie in a
 * temporary directory that init() renews. The clock is shared and not set back, so the history
 * tests give times relative to clock.time.
 */
#include <QtTest>

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>

#include "alarms/alarmhistory.h"
#include "alarms/alarmshelf.h"
#include "alarms/views/alarmhistoryview.h"
#include "alarms/views/alarmmenu.h"
#include "alarms/views/alarmstatisticsview.h"
#include "alarms/views/alarmtransitiontable.h"
#include "alarms/views/journalview.h"
#include "alarms/views/shelvedialog.h"
#include "alarms/views/shelvedtable.h"
#include "alarms/views/shelvedview.h"
#include "fakeclock.h"

namespace {

// Leaves who and reason as they are by default and sets the kind to "flow" for every transition. A
// test that wants another kind changes it afterwards, as the shelved V1 alarm does with "answer".
AlarmTransition step(const QDateTime &time, const QString &source, AlarmTransition::State state,
                     AlarmTransition::Priority priority, const QString &text)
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

// Reads the displayed text from the top row down, so a comparison checks the row order as well as
// the contents.
QStringList column(const QAbstractItemModel *model, int column)
{
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, column).data().toString();
    return values;
}

// A file that can't be opened gives an empty string, which splits into no lines. The size checks
// in the tests then fail before first() or at() is called on an empty list.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestAlarmViews : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void shelveDialogWantsAReason_data();
    void shelveDialogWantsAReason();
    void outOfServiceAsksOnlyWhy();
    void shelvedTabShowsWhoWhyUntil();
    void historyFiltersAndExports();
    void historyFollowsNewTransitions();
    void statisticsShowTheirFigures();
    void journalFiltersFollowsAndExports();
    void menusOpenTheirWindows();

private:
    void fillHistory(AlarmHistory &history);

    std::unique_ptr<QTemporaryDir> dir;
    FakeClock clock;
};

// Runs before each test and each data row. The new directory replaces the old one, whose
// destructor removes its files, so no test finds another's alarms.db.
void TestAlarmViews::init()
{
    dir = std::make_unique<QTemporaryDir>();
}

void TestAlarmViews::shelveDialogWantsAReason_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("reason");

    QTest::newRow("nothing") << "" << false << "";
    // Blanks alone count as no reason.
    QTest::newRow("blanks") << "   " << false << "";
    // Both ends are trimmed and inner runs of blanks become one.
    QTest::newRow("a reason") << " sensor  swap " << true << "sensor swap";
    QTest::newRow("too long: cut at 200") << QString(250, 'x') << true << QString(200, 'x');
}

void TestAlarmViews::shelveDialogWantsAReason()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QString, reason);

    ShelveDialog dialog({"[MFC1] abnormal flow: set 20, flow 9.7", "[V1] no answer"}, 15, 480);
    auto *duration = dialog.findChild<QSpinBox *>("ShelveDuration");
    QVERIFY(duration);
    QCOMPARE(duration->value(), 15);
    QCOMPARE(duration->maximum(), 480);
    QCOMPARE(duration->minimum(), 1);
    QVERIFY(dialog.findChild<QLabel *>("ShelveSubject")->text().contains("[V1] no answer"));
    auto *edit = dialog.findChild<QLineEdit *>("ShelveReason");
    QTest::keyClicks(edit, typed);
    // One flag covers both checks: the dialog names a problem exactly while OK is disabled.
    QCOMPARE(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled(), ok);
    QCOMPARE(dialog.findChild<QLabel *>("ShelveProblem")->text().isEmpty(), ok);
    QCOMPARE(dialog.reason(), reason);
    // QSpinBox holds setValue() within its range, so 600 becomes the maximum, 480.
    duration->setValue(600);
    QCOMPARE(dialog.minutes(), 480);
}

void TestAlarmViews::outOfServiceAsksOnlyWhy()
{
    // The caller owns the dialog returned.
    std::unique_ptr<ShelveDialog> dialog(ShelveDialog::outOfService("MFC1"));
    // With no spin box there is no duration to read, so minutes() has to answer 0.
    QVERIFY(!dialog->findChild<QSpinBox *>());
    QCOMPARE(dialog->minutes(), 0);
    QTest::keyClicks(dialog->findChild<QLineEdit *>("ShelveReason"), "calibration");
    QVERIFY(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
    QCOMPARE(dialog->reason(), "calibration");
}

void TestAlarmViews::shelvedTabShowsWhoWhyUntil()
{
    AlarmShelf shelf({}, &clock);
    ShelvedView view(&shelf);
    // Another name than the op1 who shelves, so that the transition checked below tells who
    // pressed the button.
    view.setOperator("op2");
    view.show();
    auto *table = view.findChild<QTableView *>("ShelvedTable");
    auto *unshelve = view.findChild<QPushButton *>("UnshelveButton");
    QString error;
    QVERIFY(shelf.shelve(step(clock.time, "MFC1", AlarmTransition::Raised, AlarmTransition::High,
                              "abnormal flow: set 20, flow 9.7"),
                         15, "sensor swap", "op1", &error));
    AlarmTransition answer =
        step(clock.time, "V1", AlarmTransition::Raised, AlarmTransition::Medium, "no answer");
    answer.kind = "answer";
    QVERIFY(shelf.shelve(answer, 60, "node restart", "op1", &error));
    // Kept for the rest of the test, so the view has to change this model in place as the shelf
    // changes, not set a new one.
    const QAbstractItemModel *rows = table->model();
    QCOMPARE(column(rows, ShelvedTable::SourceColumn), (QStringList{"MFC1", "V1"}));
    QCOMPARE(column(rows, ShelvedTable::WhoColumn), (QStringList{"op1", "op1"}));
    QCOMPARE(column(rows, ShelvedTable::ReasonColumn),
             (QStringList{"sensor swap", "node restart"}));
    // Shelved at 08:00, so 15 minutes end at 08:15 and 60 at 09:00. These are fixed dates: a test
    // that moves the shared clock earlier in the run would break them.
    QCOMPARE(column(rows, ShelvedTable::UntilColumn),
             (QStringList{"2026-03-01 08:15", "2026-03-01 09:00"}));
    QVERIFY(!unshelve->isEnabled());

    // Made only after both alarms are shelved, so the one transition counted below is that of the
    // unshelving.
    QSignalSpy steps(&shelf, &AlarmShelf::transition);
    // Row 1 is V1; MFC1 above it has to stay shelved.
    table->selectRow(1);
    QVERIFY(unshelve->isEnabled());
    QTest::mouseClick(unshelve, Qt::LeftButton);
    QCOMPARE(column(rows, ShelvedTable::SourceColumn), QStringList{"MFC1"});
    QCOMPARE(steps.size(), 1);
    QCOMPARE(steps.first().first().value<AlarmTransition>().who, "op2");
    // The selected row is gone and no other row may take over the selection, or a second click
    // would unshelve MFC1 too.
    QVERIFY(!unshelve->isEnabled());
    // MFC1 was shelved for 15 minutes, so the clock now stands exactly at its end: the row has to
    // go at that moment, not a step later.
    clock.advanceSecs(15 * 60);
    shelf.advance();
    QCOMPARE(rows->rowCount(), 0);
}

// Records four transitions, oldest first, at ages chosen to fall on different sides of the time
// spans: two days, two hours, ten minutes and one minute. Only V9 is of low priority, and MFC1 has
// both a raise and a clear, so each filter leaves a different set of rows.
void TestAlarmViews::fillHistory(AlarmHistory &history)
{
    using T = AlarmTransition;
    const QDateTime t = clock.time;
    history.record(step(t.addDays(-2), "V9", T::Raised, T::Low, "no answer"));
    history.record(
        step(t.addSecs(-7200), "MFC1", T::Raised, T::High, "abnormal flow: set 20, flow 9.7"));
    history.record(step(t.addSecs(-600), "V1", T::Raised, T::Medium, "no answer"));
    history.record(
        step(t.addSecs(-60), "MFC1", T::Cleared, T::High, "abnormal flow: set 20, flow 9.7"));
}

void TestAlarmViews::historyFiltersAndExports()
{
    AlarmHistory::Options options;
    options.path = dir->filePath("alarms.db");
    AlarmHistory history(options, &clock);
    QVERIFY(history.open());
    fillHistory(history);
    AlarmHistoryView view(&history, &clock);
    view.show();
    const QAbstractItemModel *rows = view.findChild<QTableView *>("HistoryTable")->model();
    // The last 24 hours, newest first.
    QCOMPARE(column(rows, AlarmTransitionTable::SourceColumn), (QStringList{"MFC1", "V1", "MFC1"}));
    QCOMPARE(column(rows, AlarmTransitionTable::StateColumn),
             (QStringList{"Cleared", "Raised", "Raised"}));
    QCOMPARE(view.findChild<QLabel *>("HistoryCount")->text(), "3 transitions");

    auto *span = view.findChild<QComboBox *>("HistorySpan");
    // The first span leaves out the raise of two hours ago but keeps the one of ten minutes ago.
    span->setCurrentIndex(0);
    QCOMPARE(column(rows, AlarmTransitionTable::SourceColumn), (QStringList{"MFC1", "V1"}));
    // The last span reaches back over V9's two days. It stays chosen for the rest of the test, so
    // the filters below work on all four rows.
    span->setCurrentIndex(span->count() - 1);
    QCOMPARE(rows->rowCount(), 4);
    auto *priority = view.findChild<QComboBox *>("HistoryPriority");
    priority->setCurrentIndex(priority->findText("Low"));
    QCOMPARE(column(rows, AlarmTransitionTable::SourceColumn), QStringList{"V9"});
    // The first entry filters by no priority, so that only the source typed next narrows the rows.
    priority->setCurrentIndex(0);
    // Lower case on purpose: "mfc" has to find MFC1.
    QTest::keyClicks(view.findChild<QLineEdit *>("HistorySource"), "mfc");
    // Applies the typed text at once, so the check needn't wait for the view to do it.
    view.refresh();
    QCOMPARE(column(rows, AlarmTransitionTable::SourceColumn), (QStringList{"MFC1", "MFC1"}));
    QTest::keyClicks(view.findChild<QLineEdit *>("HistoryText"), "nothing like it");
    view.refresh();
    QCOMPARE(rows->rowCount(), 0);
    view.findChild<QLineEdit *>("HistoryText")->clear();
    view.refresh();

    QString error;
    const QString csv = dir->filePath("alarms.csv");
    QVERIFY(view.exportCsv(csv, &error));
    const QStringList lines = readAll(csv).split('\n', Qt::SkipEmptyParts);
    // The source filter is still on, so the export holds the header and the two MFC1 rows, not all
    // four transitions.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.first(), "time,unix_seconds,source,kind,priority,state,text,who,reason");
    // The alarm text has a comma in it and must be quoted. The two commas after it are the empty
    // who and reason. The state is in lower case here, though the table shows "Cleared".
    QVERIFY2(lines.at(1).contains(",MFC1,flow,High,cleared,\"abnormal flow: set 20, flow 9.7\",,"),
             qPrintable(lines.at(1)));
    // The directory "missing" doesn't exist and the export must not create it, but fail and say
    // why.
    QVERIFY(!view.exportCsv(dir->filePath("missing/alarms.csv"), &error));
    QVERIFY(!error.isEmpty());
}

void TestAlarmViews::historyFollowsNewTransitions()
{
    AlarmHistory history({dir->filePath("alarms.db"), 90, 100}, &clock);
    QVERIFY(history.open());
    // Built before anything is recorded and never shown: it has to follow the history even while
    // hidden.
    AlarmHistoryView view(&history, &clock);
    const QAbstractItemModel *rows = view.findChild<QTableView *>("HistoryTable")->model();
    QCOMPARE(rows->rowCount(), 0);
    history.record(
        step(clock.time, "V1", AlarmTransition::Raised, AlarmTransition::Medium, "no answer"));
    history.record(
        step(clock.time, "V2", AlarmTransition::Raised, AlarmTransition::Medium, "no answer"));
    // The rows may come a little later through the event loop, so the test waits for both instead
    // of looking once.
    QTRY_COMPARE(rows->rowCount(), 2);
}

void TestAlarmViews::statisticsShowTheirFigures()
{
    AlarmHistory history({dir->filePath("alarms.db"), 90, 100}, &clock);
    QVERIFY(history.open());
    using T = AlarmTransition;
    // Raised 300, 280 and 260 seconds ago: three times within 40 seconds, which has to count as
    // chattering.
    for (int i = 0; i < 3; ++i)
        history.record(
            step(clock.time.addSecs(-300 + 20 * i), "MFC1", T::Raised, T::High, "abnormal flow"));
    history.record(step(clock.time.addSecs(-3000), "V1", T::Raised, T::Low, "no answer"));
    // Two days old, so it is outside the last 24 hours but still counts in the averages and as a
    // standing alarm.
    history.record(step(clock.time.addDays(-2), "V2", T::Raised, T::Medium, "no answer"));
    AlarmStatisticsView view(&history, &clock);
    view.resize(900, 700);
    view.show();

    // The count covers 24 hours and leaves V2 out, while the averages cover the whole two days: 5
    // raises in 2 days are 2.5 per day, and 2.5 / 24 is 0.104, shown as 0.1 per hour.
    QCOMPARE(view.findChild<QLabel *>("StatisticsAverages")->text(),
             "Raised in the last 24 hours: 4. Average: 0.1 per hour, 2.5 per day.");
    const auto *top = view.findChild<QTableWidget *>("StatisticsTop");
    // V2 is missing here as well, since it wasn't raised in the last 24 hours.
    QCOMPARE(top->rowCount(), 2);
    QCOMPARE(top->item(0, 0)->text(), "MFC1");
    QCOMPARE(top->item(0, 1)->text(), "3");
    const auto *chattering = view.findChild<QTableWidget *>("StatisticsChattering");
    QCOMPARE(chattering->rowCount(), 1);
    QCOMPARE(chattering->item(0, 0)->text(), "MFC1");
    const auto *standing = view.findChild<QTableWidget *>("StatisticsStanding");
    // None of the alarms was ever cleared, but MFC1 and V1 are less than an hour old; only V2 has
    // stood long enough.
    QCOMPARE(standing->rowCount(), 1);
    QCOMPARE(standing->item(0, 1)->text(), "V2");
    const auto *mix = view.findChild<QTableWidget *>("StatisticsMix");
    // Row 0 is High and row 2 is Low: 3 of the 4 raises of the last day are 75.0%, and 1 of 4 is
    // 25.0%.
    QCOMPARE(mix->item(0, 2)->text(), "75.0%");
    QCOMPARE(mix->item(0, 3)->text(), "5.0%");
    QCOMPARE(mix->item(2, 2)->text(), "25.0%");

    // The bars and the two marks of the standards.
    const QList<QAbstractSeries *> series = view.chart()->series();
    QCOMPARE(series.size(), 3);
    const auto *bars = qobject_cast<QBarSeries *>(series.at(0));
    QVERIFY(bars);
    QBarSet *set = bars->barSets().first();
    // 144 bars over 24 hours are 10 minutes each.
    QCOMPARE(set->count(), 144);
    double sum = 0;
    for (int i = 0; i < set->count(); ++i)
        sum += set->at(i);
    // Every raise of the last 24 hours falls into one bar, none is lost at an edge or counted
    // twice, and V2 stays out.
    QCOMPARE(sum, 4.0);
    QCOMPARE(qobject_cast<QLineSeries *>(series.at(1))->at(0).y(), 1.0);
    QCOMPARE(qobject_cast<QLineSeries *>(series.at(2))->at(0).y(), 10.0);
    // Renders the whole window once, so that the painting code runs too.
    QVERIFY(!view.grab().isNull());
}

void TestAlarmViews::journalFiltersFollowsAndExports()
{
    const QString log = dir->filePath("log.log");
    {
        // The inner block closes the file, which writes out its buffer before the view reads it.
        QFile file(log);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("261231 165843.120 : Operator: Open [V1]\n"
                   "261231 165844.000 : Alarm: [V1] no answer\n"
                   "261231 165845.000 : Request from term1 to CH1: GetGas -> @GetGas Ar\n"
                   "261231 165846.000 : Skipping CONNECT [V9 V1] : no device V9\n");
    }
    JournalView view(log);
    view.show();
    const QAbstractItemModel *rows = view.findChild<QTableView *>("JournalTable")->model();
    QCOMPARE(rows->rowCount(), 4);
    // The kind is worked out from how each line begins: "Skipping" makes it a configuration line.
    QCOMPARE(column(rows, 1), (QStringList{"operator", "alarm", "request", "configuration"}));
    // The log writes yymmdd hhmmss.zzz, so 261231 165843.120 is the last day of 2026.
    QCOMPARE(rows->index(0, 0).data().toString(), "2026-12-31 16:58:43.120");

    auto *kind = view.findChild<QComboBox *>("JournalKind");
    kind->setCurrentIndex(kind->findText("alarm"));
    QCOMPARE(column(rows, 2), QStringList{"Alarm: [V1] no answer"});
    kind->setCurrentIndex(0);
    QTest::keyClicks(view.findChild<QLineEdit *>("JournalText"), "v1");
    // Case doesn't matter, and the text may stand anywhere in the line: the "V1" inside "[V9 V1]"
    // counts, while the GetGas request has none.
    QCOMPARE(rows->rowCount(), 3);

    // Live while open.
    {
        QFile file(log);
        QVERIFY(file.open(QIODevice::Append));
        file.write("261231 165847.000 : Operator: Close [V1]\n"
                   "261231 165848.000 : Operator: Stop All\n");
    }
    // Two lines are added, but the filter "v1" is still set and lets only Close [V1] through, so 3
    // rows become 4. The label counts all 6 lines read.
    QTRY_COMPARE(rows->rowCount(), 4);
    QCOMPARE(view.findChild<QLabel *>("JournalCount")->text(), "4 of 6 lines");

    QString error;
    const QString csv = dir->filePath("journal.csv");
    QVERIFY(view.exportCsv(csv, &error));
    const QStringList lines = readAll(csv).split('\n', Qt::SkipEmptyParts);
    // The header and the 4 rows that pass the filter; Stop All is not exported.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.first(), "time,unix_seconds,kind,text");
    // The journal runs oldest first, unlike the history, so the newest line is the last one.
    QVERIFY2(lines.last().endsWith(",operator,Operator: Close [V1]"), qPrintable(lines.last()));
}

void TestAlarmViews::menusOpenTheirWindows()
{
    QMainWindow window;
    // The object names matter here: the menu order below is compared by them, with menuView
    // expected between these two.
    window.menuBar()->addMenu("Alarms")->setObjectName("menuAlarms");
    window.menuBar()->addMenu("Help")->setObjectName("menuHelp");
    AlarmHistory history({dir->filePath("alarms.db"), 90, 100}, &clock);
    QVERIFY(history.open());
    // Outlives the block below, so the titles collected while the windows are open can be compared
    // after the menu is gone.
    QStringList shown;
    {
        AlarmMenu menu(&window, &history, dir->filePath("log.log"));
        QStringList menus;
        for (QAction *action : window.menuBar()->actions())
            menus << action->menu()->objectName();
        QCOMPARE(menus, (QStringList{"menuAlarms", "menuView", "menuHelp"}));
        // The action's name is also the failure message, which tells which of the three is
        // missing.
        for (const char *name : {"actionAlarmHistory", "actionAlarmStatistics", "actionJournal"}) {
            auto *action = window.findChild<QAction *>(name);
            QVERIFY2(action, name);
            action->trigger();
            // Once more: the same window comes up again.
            action->trigger();
        }
        // The main window is left out of the list. A second window from the second trigger would
        // show up as a repeated title.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != &window)
                shown << top->windowTitle();
        // Qt promises no order for topLevelWidgets().
        shown.sort();
    }
    QCOMPARE(shown, (QStringList{"Alarm History", "Alarm Statistics", "Journal"}));
    // The windows went with the menu, before the history does.
    QCOMPARE(window.findChildren<AlarmHistoryView *>().size(), 0);
}

// Widgets need the QApplication that QTEST_MAIN makes. The moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAlarmViews)
#include "tst_alarmviews.moc"
