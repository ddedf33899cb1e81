// The operator's dialog of timed opening and closing: it shows what every
// valve has, OK applies what changed as the plant description would and
// logs it as the operator's, Cancel changes nothing.
#include <QtTest>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTableWidget>

#include "devices/avalve.h"
#include "plant/valvedevice.h"
#include "plant/ticktimer.h"
#include "window/body.h"
#include "window/timedactionsdialog.h"

#include "plantconfig.h"

namespace {

// Valve 1 has no times and valve 2 closes after 1.5 minutes, so the tests have one row to fill in
// and one to clear. They address the valves by position, 0 and 1.
const char plant[] = "VALVE 1 \"0 0 1 1\" N2 1.0 L1 vb1 1 10 10 4 4\n"
                     "VALVE 2 \"1 0 1 1\" Ar 1.0 L2 vb1 2 30 10 4 4\n"
                     "TIME_TO_CLOSE VALVE 2 1.5\n";

QString messageLog()
{
    QFile file("log.log");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The cast is unchecked. It holds because the description above contains only valves; another kind
// of device added there could make an index point at something else.
aValve *valve(Body &body, int index)
{
    return static_cast<aValve *>(body.plant().at(index));
}

} // namespace

class TestTimedActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void listsEveryValve();
    void okAppliesWhatChanged();
    void cancelChangesNothing();

private:
    TimedActionsDialog *openDialog(Body &body);
    QTemporaryDir dir;
};

void TestTimedActions::initTestCase()
{
    QVERIFY(QDir::setCurrent(dir.path()));
}

// Qt Test runs this before each test function, so times applied by one test do not reach the next,
// and the log starts without earlier messages.
void TestTimedActions::init()
{
    QVERIFY(loadPlantConfig(1, false, plant));
    QFile::remove("log.log");
}

// Goes through the menu action as an operator would. The dialog is a child of the Body and is
// reused, so the pointer stays good across reopening but not beyond the Body's life.
TimedActionsDialog *TestTimedActions::openDialog(Body &body)
{
    body.findChild<QAction *>("actionControllTimeToOpenClose")->trigger();
    return body.timedActionsDialog();
}

void TestTimedActions::listsEveryValve()
{
    Body body;
    TimedActionsDialog *dialog = openDialog(body);
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(!dialog->isModal());
    auto *table = dialog->findChild<QTableWidget *>("Times");
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QString("N2 L1"));
    QCOMPARE(table->item(1, 0)->text(), QString("Ar L2"));
    // The first argument is the table row; the second picks the time to open (true) or to close
    // (false). A field at 0 means no time is set.
    QCOMPARE(dialog->timeField(0, true)->value(), 0.0);
    QCOMPARE(dialog->timeField(0, false)->value(), 0.0);
    QCOMPARE(dialog->timeField(1, true)->value(), 0.0);
    QCOMPARE(dialog->timeField(1, false)->value(), 1.5);
    // Triggered again while open, the same dialog comes to the front.
    openDialog(body);
    QCOMPARE(body.findChildren<TimedActionsDialog *>().size(), 1);
    dialog->hide();
}

void TestTimedActions::okAppliesWhatChanged()
{
    Body body;
    aValve *closed = valve(body, 0);
    aValve *timed = valve(body, 1);
    // The valve must be closed at the start, since the timer checks below rely on the opening time
    // counting from the moment OK is clicked.
    QVERIFY(!closed->isOn());
    TimedActionsDialog *dialog = openDialog(body);
    // One time is set and one is cleared; the other two fields stay as they were, which the count
    // of log lines below depends on.
    dialog->timeField(0, true)->setValue(2);
    dialog->timeField(1, false)->setValue(0);
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!dialog->isVisible());

    // A closed valve given a time to open starts counting at once.
    QVERIFY(closed->valve()->timeToOpenOn);
    // Times are entered in minutes and the timer runs in milliseconds: 2 * 60000 = 120000.
    QCOMPARE(closed->valve()->openTimer->interval(), 120000);
    QVERIFY(closed->valve()->openTimer->isActive());
    // isVisibleTo asks whether the field would show if the valve's panel did, so the result does
    // not hang on the panel itself being on screen.
    QVERIFY(closed->findChild<QLineEdit *>("DispTimeToOpen")->isVisibleTo(closed));
    // A time of 0 switches the timed closing off.
    QVERIFY(!timed->valve()->timeToCloseOn);
    const QString log = messageLog();
    QVERIFY2(log.contains(" : Setting a time to open:: for N2 L1 : 2 (by the operator)\n"),
             qPrintable(log));
    QVERIFY2(log.contains(" : Setting a time to close:: for Ar L2 : 0 (by the operator)\n"),
             qPrintable(log));
    // Unchanged fields are not applied.
    QCOMPARE(log.count("(by the operator)"), 2);

    // Opened again, it shows what the valves have now.
    openDialog(body);
    // The same dialog object is read again, so these values show that opening it refreshes the
    // fields from the valves.
    QCOMPARE(dialog->timeField(0, true)->value(), 2.0);
    QCOMPARE(dialog->timeField(1, false)->value(), 0.0);
    dialog->hide();
}

void TestTimedActions::cancelChangesNothing()
{
    Body body;
    aValve *timed = valve(body, 1);
    // Taken after the Body is built, so messages from startup are in both copies and only
    // something logged by the dialog could make them differ.
    const QString before = messageLog();
    TimedActionsDialog *dialog = openDialog(body);
    dialog->timeField(1, false)->setValue(9);
    dialog->timeField(0, true)->setValue(4);
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    QVERIFY(!dialog->isVisible());
    // Still the configured time: 1.5 * 60000 = 90000, not the 540000 that the typed 9 would give.
    QCOMPARE(timed->valve()->closeTimer->interval(), 90000);
    QVERIFY(!valve(body, 0)->valve()->timeToOpenOn);
    QCOMPARE(messageLog(), before);
    // The typed 9 and 4 must not linger in the reused dialog; reopening brings back the valves'
    // own 1.5 and 0.
    openDialog(body);
    QCOMPARE(dialog->timeField(1, false)->value(), 1.5);
    QCOMPARE(dialog->timeField(0, true)->value(), 0.0);
    dialog->hide();
}

QTEST_MAIN(TestTimedActions)
#include "tst_timedactions.moc"
