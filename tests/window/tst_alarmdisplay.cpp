#include <QtTest>

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>

#include "devices/amfc.h"
#include "diagram/gview.h"
#include "plantconfig.h"
#include "window/alarmdisplay.h"
#include "window/alarmmodel.h"
#include "window/alarmwindow.h"
#include "window/body.h"

namespace {

const QColor red(255, 0, 0);

// A loopback port that nothing listens on.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QColor panelCorner(QWidget *panel)
{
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

private:
    QPoint outlinePoint() const;

    QTemporaryDir *dir = nullptr;
    Body *body = nullptr;
    aMFC *mfc1 = nullptr;
    AlarmModel *alarms = nullptr;
    AlarmDisplay *marking = nullptr;
};

void TestAlarmDisplay::init()
{
    dir = new QTemporaryDir;
    QVERIFY(QDir::setCurrent(dir->path()));
    QVERIFY(loadPlantConfig(closedPort()));
    body = new Body;
    QVERIFY(QTest::qWaitForWindowExposed(body));
    mfc1 = static_cast<aMFC *>(body->plant().at(6));
    QCOMPARE(mfc1->dispName, "MFC1");
    alarms = body->alarmList();
    marking = body->alarmMarking();
}

void TestAlarmDisplay::cleanup()
{
    delete body;
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    delete dir;
}

void TestAlarmDisplay::panelFrameBlinksUntilAcknowledged()
{
    const QColor calm = panelCorner(mfc1);
    QVERIFY(calm != red);
    emit mfc1->flowAbnormal(20, 9.7);
    QCOMPARE(panelCorner(mfc1), red);
    QVERIFY(panelCorner(body->plant().at(0)) != red);
    QVERIFY(marking->blinkPhase());
    marking->blink();
    QCOMPARE(panelCorner(mfc1), calm);
    marking->blink();
    QCOMPARE(panelCorner(mfc1), red);

    // Acknowledged: steady red, also in the phase that hid it.
    marking->blink();
    alarms->acknowledgeAll();
    QCOMPARE(panelCorner(mfc1), red);
    marking->blink();
    QCOMPARE(panelCorner(mfc1), red);

    emit mfc1->flowNormalAgain();
    QCOMPARE(panelCorner(mfc1), calm);
    QCOMPARE(alarms->rowCount(), 0);
}

// Just left of the controller's box (world 15..25 x 36..44), at mid height.
QPoint TestAlarmDisplay::outlinePoint() const
{
    GView *canvas = body->canvas();
    return QPoint(int(canvas->width() * 0.15) - 4, int(canvas->height() * 0.60));
}

void TestAlarmDisplay::diagramOutlinesAlarmedBox()
{
    GView *canvas = body->canvas();
    QVERIFY(canvas->grab().toImage().pixelColor(outlinePoint()) != red);
    emit mfc1->flowAbnormal(20, 9.7);
    QCOMPARE(canvas->grab().toImage().pixelColor(outlinePoint()), red);
    emit mfc1->flowNormalAgain();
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
    emit mfc1->flowAbnormal(20, 9.7);
    alarms->raise(AlarmModel::NoAnswer, body->plant().at(0), body->plant().at(0)->dispName);
    QVERIFY(summary->isVisible());
    QCOMPARE(summary->text(), "Alarms: 2 active, 2 unacknowledged");

    QVERIFY(!marking->listWindow());
    summary->click();
    AlarmWindow *list = marking->listWindow();
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->windowTitle(), "Alarms");
    QVERIFY(!list->isModal());
    auto *table = list->findChild<QTableView *>("AlarmTable");
    QCOMPARE(table->model()->rowCount(), 2);
    QCOMPARE(table->model()->index(1, AlarmModel::SourceColumn).data().toString(), "Ar L1");

    auto *acknowledge = list->findChild<QPushButton *>("AcknowledgeB");
    QVERIFY(!acknowledge->isEnabled());
    table->selectRow(1);
    acknowledge->click();
    QCOMPARE(alarms->state(AlarmModel::NoAnswer, body->plant().at(0)),
             AlarmModel::ActiveAcknowledged);
    QCOMPARE(summary->text(), "Alarms: 2 active, 1 unacknowledged");

    // Cleared and unacknowledged: still summed up until acknowledged.
    emit mfc1->flowNormalAgain();
    alarms->clear(AlarmModel::NoAnswer, body->plant().at(0));
    QCOMPARE(summary->text(), "Alarms: 0 active, 1 unacknowledged");
    list->findChild<QPushButton *>("AcknowledgeAllB")->click();
    QCOMPARE(table->model()->rowCount(), 0);
    QVERIFY(summary->isHidden());

    list->close();
    body->findChild<QAction *>("actionAlarmList")->trigger();
    QVERIFY(list->isVisible());
}

QTEST_MAIN(TestAlarmDisplay)
#include "tst_alarmdisplay.moc"
