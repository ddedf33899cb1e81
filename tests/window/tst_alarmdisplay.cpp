/*
 * Follows an alarm from a controller's signal, or from a direct raise() on the AlarmModel, to the
 * places where the operator meets it: the panel's frame, the diagram's outline, the summary
 * button, the list window and the status bar. Before a test, init() builds a whole Body in a fresh
 * temporary directory, and cleanup() takes both down again. AlarmDisplay ties the views together
 * and is driven directly, for instance by calling blink(). Colours are read from grabbed pixels,
 * the rest from widgets looked up by object name.
 */
#include <QtTest>

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QLabel>
#include <QStatusBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>

#include "devices/amfc.h"
#include "plant/controllerdevice.h"
#include "diagram/gview.h"
#include "alarms/views/alarmprioritystyle.h"
#include "plantconfig.h"
#include "alarms/alarmhistory.h"
#include "alarms/views/shelvedialog.h"
#include "messagelog.h"
#include "window/alarmdisplay.h"
#include "window/alarmframe.h"
#include "window/alarmmodel.h"
#include "window/alarmwindow.h"
#include "window/body.h"

namespace {

// Red is the diagram's outline, while a panel's frame takes the colour of the alarm's priority.
const QColor red(255, 0, 0);
const QColor high = AlarmPriorityStyle::colour(AlarmTransition::High);

// A loopback port that nothing listens on.
quint16 closedPort()
{
    // Port 0 lets the system pick a free one. The probe stops listening when it goes out of scope,
    // so a connection to the returned port is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QColor panelCorner(QWidget *panel)
{
    // grab() renders the panel together with its child widgets. The pixel lies just inside the
    // corner, where a frame around the panel shows.
    return panel->grab().toImage().pixelColor(1, 1);
}

} // namespace

// What the operator sees of an alarm: the summary, the list, the panel's
// frame and the outline in the diagram.
class TestAlarmDisplay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void panelFrameBlinksUntilAcknowledged();
    void diagramOutlinesAlarmedBox();
    void summaryOpensListThatAcknowledges();
    void shelvedFromTheList();
    void outOfServiceFromThePanel();
    void floodInStatusBar();
    void tabsOfTheList();

private:
    QPoint outlinePoint() const;

    // Made anew for each test. Only dir and body are deleted by cleanup(); the other pointers are
    // taken from body and must not be used after it is gone.
    QTemporaryDir *dir = nullptr;
    Body *body = nullptr;
    aMFC *mfc1 = nullptr;
    AlarmModel *alarms = nullptr;
    AlarmDisplay *marking = nullptr;
};

void TestAlarmDisplay::init()
{
    dir = new QTemporaryDir;
    // Set before Body is built, so that files it opens by a relative name land in the temporary
    // directory.
    QVERIFY(QDir::setCurrent(dir->path()));
    QVERIFY(loadPlantConfig(closedPort()));
    body = new Body;
    // There is no show() here: Body has to show itself, or the wait runs out. The isVisible()
    // checks in the tests depend on it.
    QVERIFY(QTest::qWaitForWindowExposed(body));
    // The position comes from the plant configuration and the cast is unchecked, so the name is
    // compared right away. If the plant's order changes, this is the line to adapt.
    mfc1 = static_cast<aMFC *>(body->plant().at(6));
    QCOMPARE(mfc1->controller()->dispName, "MFC1");
    alarms = body->alarmList();
    marking = body->alarmMarking();
}

void TestAlarmDisplay::cleanup()
{
    // Body goes first, while its directory still exists; the directory is removed only once it is
    // no longer the current one.
    delete body;
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    delete dir;
}

void TestAlarmDisplay::panelFrameBlinksUntilAcknowledged()
{
    const QColor calm = panelCorner(mfc1);
    QVERIFY(calm != high);
    // Emitting the controller's signal replaces a real deviation: set value 20, measured flow 9.7.
    emit mfc1->controller()->flowAbnormal(20, 9.7);
    QCOMPARE(panelCorner(mfc1), high);
    QVERIFY(panelCorner(body->plant().at(0)) != high);
    QVERIFY(marking->blinkPhase());
    // Called by hand to step from the shown to the hidden phase and back, without waiting for time
    // to pass.
    marking->blink();
    QCOMPARE(panelCorner(mfc1), calm);
    marking->blink();
    QCOMPARE(panelCorner(mfc1), high);

    // Acknowledged: steady, also in the phase that hid it.
    marking->blink();
    // The frame is in its hidden phase here, and acknowledging has to bring it back at once, not
    // at the next blink.
    alarms->acknowledgeAll();
    QCOMPARE(panelCorner(mfc1), high);
    marking->blink();
    QCOMPARE(panelCorner(mfc1), high);

    // Acknowledged before it cleared, so nothing is left to do: the frame goes and so does the
    // row.
    emit mfc1->controller()->flowNormalAgain();
    QCOMPARE(panelCorner(mfc1), calm);
    QCOMPARE(alarms->rowCount(), 0);
}

// Just left of the controller's box (world 15..25 x 36..44), at mid height.
QPoint TestAlarmDisplay::outlinePoint() const
{
    GView *canvas = body->canvas();
    // The diagram maps a world of 100 by 100 with y pointing up. The box's left edge at 15 becomes
    // 0.15 of the width, and its middle at 40 becomes 1 - 0.40 = 0.60 of the height. On a canvas
    // of 400 by 300 the point is (56, 180), four pixels outside the box.
    return QPoint(int(canvas->width() * 0.15) - 4, int(canvas->height() * 0.60));
}

void TestAlarmDisplay::diagramOutlinesAlarmedBox()
{
    GView *canvas = body->canvas();
    QVERIFY(canvas->grab().toImage().pixelColor(outlinePoint()) != red);
    emit mfc1->controller()->flowAbnormal(20, 9.7);
    QCOMPARE(canvas->grab().toImage().pixelColor(outlinePoint()), red);
    emit mfc1->controller()->flowNormalAgain();
    QVERIFY(canvas->grab().toImage().pixelColor(outlinePoint()) != red);
}

void TestAlarmDisplay::summaryOpensListThatAcknowledges()
{
    QPushButton *summary = marking->summary();
    // A server that was never there is no alarm: the link's label tells.
    QTRY_VERIFY_WITH_TIMEOUT(
        body->statusBar()->findChild<QLabel *>("linkState")->text().startsWith("disconnected"),
        5000);
    QCOMPARE(alarms->rowCount(), 0);
    QVERIFY(summary->isHidden());
    emit mfc1->controller()->flowAbnormal(20, 9.7);
    alarms->raise(AlarmModel::NoAnswer, body->plant().at(0),
                  body->plant().at(0)->device()->dispName);
    QVERIFY(summary->isVisible());
    QCOMPARE(summary->text(), "Alarms: 2 active, 2 unacknowledged");

    // The list window does not exist until it is first asked for.
    QVERIFY(!marking->listWindow());
    summary->click();
    AlarmWindow *list = marking->listWindow();
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->windowTitle(), "Alarms");
    QVERIFY(!list->isModal());
    auto *table = list->findChild<QTableView *>("AlarmTable");
    QCOMPARE(table->model()->rowCount(), 2);
    // The missing answer was raised last but has the lower priority, so it stands below the flow
    // alarm.
    QCOMPARE(table->model()->index(1, AlarmModel::SourceColumn).data().toString(), "Ar L1");

    auto *acknowledge = list->findChild<QPushButton *>("AcknowledgeB");
    QVERIFY(!acknowledge->isEnabled());
    table->selectRow(1);
    acknowledge->click();
    // Acknowledged alarms sort below unacknowledged ones, so this one stays in row 1 and the
    // selection stays with it.
    QCOMPARE(alarms->state(AlarmModel::NoAnswer, body->plant().at(0)),
             AlarmModel::ActiveAcknowledged);
    QCOMPARE(summary->text(), "Alarms: 2 active, 1 unacknowledged");
    // Nothing acknowledgeable chosen: nothing to press.
    QVERIFY(table->selectionModel()->isRowSelected(1));
    QVERIFY(!acknowledge->isEnabled());
    table->selectRow(0);
    QVERIFY(acknowledge->isEnabled());
    QVERIFY(!summary->icon().isNull());

    // Cleared and unacknowledged: still summed up until acknowledged.
    emit mfc1->controller()->flowNormalAgain();
    // This one was already acknowledged and leaves the list on clearing. The flow alarm was not,
    // and remains as the one unacknowledged.
    alarms->clear(AlarmModel::NoAnswer, body->plant().at(0));
    QCOMPARE(summary->text(), "Alarms: 0 active, 1 unacknowledged");
    list->findChild<QPushButton *>("AcknowledgeAllB")->click();
    QCOMPARE(table->model()->rowCount(), 0);
    QVERIFY(summary->isHidden());

    // Closing only hides the window: the same pointer is used again after the menu action.
    list->close();
    body->findChild<QAction *>("actionAlarmList")->trigger();
    QVERIFY(list->isVisible());
}

namespace {

// The reason typed into an open shelve or out-of-service dialog, and OK.
bool answerDialog(QWidget *owner, const QString &reason)
{
    // Finds the dialog after the button's click() has returned, so it must have been opened
    // without blocking. One that exists but is hidden counts as none, as an answered dialog may
    // still be among the children.
    auto *dialog = owner->findChild<ShelveDialog *>();
    if (!dialog || !dialog->isVisible())
        return false;
    dialog->findChild<QLineEdit *>("ShelveReason")->setText(reason);
    dialog->accept();
    return true;
}

} // namespace

void TestAlarmDisplay::shelvedFromTheList()
{
    emit mfc1->controller()->flowAbnormal(20, 9.7);
    marking->showList();
    AlarmWindow *list = marking->listWindow();
    auto *table = list->findChild<QTableView *>("AlarmTable");
    table->selectRow(0);
    list->findChild<QPushButton *>("ShelveB")->click();
    QVERIFY(answerDialog(list, "flow meter swap"));
    // Shelving takes the alarm from the list, the summary and the panel's frame together, though
    // the flow is still abnormal.
    QCOMPARE(alarms->rowCount(), 0);
    QVERIFY(marking->summary()->isHidden());
    QVERIFY(!marking->frameOf(mfc1)->isVisible());
    auto *shelved = list->findChild<QWidget *>("ShelvedTab")->findChild<QTableView *>();
    QCOMPARE(shelved->model()->rowCount(), 1);
    QCOMPARE(shelved->model()->index(0, 0).data().toString(), "MFC1");
    // The 15 minutes are what the dialog offers when only a reason is entered.
    QVERIFY(messageLogLines().contains(
        "Alarm shelved: [MFC1] abnormal flow: set 20, flow 9.7 for 15 min: flow meter swap"));

    // The shelved tab has a table and a selection of its own; the button acts on that one.
    shelved->selectRow(0);
    list->findChild<QPushButton *>("UnshelveButton")->click();
    QCOMPARE(alarms->rowCount(), 1);
    QVERIFY(marking->summary()->isVisible());
}

void TestAlarmDisplay::outOfServiceFromThePanel()
{
    emit mfc1->controller()->flowAbnormal(20, 9.7);
    auto *fromInfo = mfc1->infoBox->findChild<QPushButton *>("OutOfServiceB");
    QVERIFY(fromInfo);
    QCOMPARE(fromInfo->text(), "Out of Service...");
    fromInfo->click();
    // The dialog is looked up under body this time, as it was opened from the panel and not from
    // the list.
    QVERIFY(answerDialog(body, "controller replaced"));
    QCOMPARE(alarms->rowCount(), 0);
    // The frame stays visible and marks the panel as out of service instead of showing the alarm.
    AlarmFrame *frame = marking->frameOf(mfc1);
    QVERIFY(frame->isVisible() && frame->isOutOfService());
    QCOMPARE(fromInfo->text(), "Put in Service");
    QVERIFY(messageLogLines().contains("Out of service: [MFC1]: controller replaced"));

    // Going back into service asks for no reason. The flow never returned to normal, so its alarm
    // is listed again without a new signal.
    marking->toggleService(mfc1);
    QVERIFY(!frame->isOutOfService());
    QCOMPARE(alarms->rowCount(), 1);
    QCOMPARE(panelCorner(mfc1), high);
    QVERIFY(messageLogLines().contains("In service: [MFC1]"));
}

void TestAlarmDisplay::floodInStatusBar()
{
    QVERIFY(marking->floodMark()->isHidden());
    QList<QObject *> sources;
    // Eleven different subjects make eleven alarms, the number that starts a flood. They are
    // children of body, which deletes them in cleanup().
    for (int i = 0; i < 11; ++i) {
        sources << new QObject(body);
        alarms->raise(AlarmModel::NoAnswer, sources.last(), QString("N%1").arg(i));
    }
    QVERIFY(marking->floodMark()->isVisible());
    QCOMPARE(marking->floodMark()->text(), "Alarm flood");
}

void TestAlarmDisplay::tabsOfTheList()
{
    AlarmHistory::Options options;
    options.path = dir->filePath("alarms.db");
    AlarmHistory history(options);
    QVERIFY(history.open());
    AlarmTransition step;
    step.time = QDateTime::currentDateTime();
    step.source = "MFC1";
    step.kind = "flow";
    step.text = "abnormal flow: set 20, flow 9.7";
    // One recorded step is the single row expected in the history table below.
    history.record(step);
    marking->setHistory(&history);
    marking->showList();
    auto *tabs = marking->listWindow()->findChild<QTabWidget *>("AlarmTabs");
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    QCOMPARE(titles, QStringList({"List", "Shelved", "History"}));
    tabs->setCurrentIndex(2);
    QCOMPARE(tabs->widget(2)->findChild<QTableView *>("HistoryTable")->model()->rowCount(), 1);
    // The window shows the history: it goes first.
    delete marking->listWindow();
}

QTEST_MAIN(TestAlarmDisplay)
#include "tst_alarmdisplay.moc"
