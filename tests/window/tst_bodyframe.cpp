/*
 * Builds the main window from small configuration texts and checks what an operator would see:
 * titles, menus, panel positions, the exclusive-valve warning, Stop All and the status bar. Each
 * test writes its settings through useConfig() and only then constructs a Body, since the settings
 * have to be in the global config by that time. Most tests run without a server; those that need
 * working buttons start a scripted one and wait for the link. Files are written to a temporary
 * directory that is also the working directory, so log.log can be removed and read by its bare
 * name.
 */
#include <QtTest>

#include <QGridLayout>
#include <QLineEdit>

#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTranslator>

#include "config/config.h"
#include "devices/anode.h"
#include "devices/avalve.h"
#include "plant/ticktimer.h"
#include "plant/valvedevice.h"
#include "window/statusmessage.h"
#include "diagram/gview.h"
#include "link/kavix.h"
#include "messagelog.h"
#include "plantconfig.h"
#include "scriptedserver.h"
#include "window/body.h"

class TestBodyFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void title_data();
    void title();
    void menu();
    void panelRows_data();
    void panelRows();
    void panelPlacesStayInTheGrid_data();
    void panelPlacesStayInTheGrid();
    void exclusiveWarning();
    void stopAllOnEmptyPlant();
    void stopAllHoldsTimedOpening();
    void refusedSetPointInStatusBar();

private:
    void useConfig(const QString &text);
    QTemporaryDir dir;
};

void TestBodyFrame::initTestCase()
{
    // Relative names such as log.log resolve here from now on, which keeps the tests from touching
    // files in the directory they were started from.
    QVERIFY(QDir::setCurrent(dir.path()));
}

void TestBodyFrame::init()
{
    // The server is never there: nothing listens on the port.
    useConfig(noServerLines());
}

void TestBodyFrame::useConfig(const QString &text)
{
    QFile file(dir.filePath("test.cfg"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    // The config object is global and outlives each test, so it is emptied before the new file is
    // read. A test that calls this again after init() replaces the settings made there.
    config.clear();
    QVERIFY(config.readFile(file.fileName()));
}

void TestBodyFrame::title_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("menuTitle");
    QTest::addColumn<QString>("stopAll");

    QTest::newRow("-e") << false << "Gas Flow Controll"
                        << "Valve Settings"
                        << "Stop All";
    QTest::newRow("default") << true << QString("ガスコントロール") << QString("バルブ設定")
                             << QString("全体停止");
}

void TestBodyFrame::title()
{
    QFETCH(bool, japanese);
    QFETCH(QString, title);
    QFETCH(QString, menuTitle);
    QFETCH(QString, stopAll);
    QTranslator translator;
    // The translator is installed before the Body is constructed, so that the texts set during
    // construction are already looked up in it. Being declared first, it also outlives the window.
    if (japanese) {
        QVERIFY(translator.load(":Plumvane_ja_JP", QCoreApplication::applicationDirPath()));
        QCoreApplication::installTranslator(&translator);
    }
    Body body;
    QCOMPARE(body.windowTitle(), title);
    // After the File menu.
    QCOMPARE(body.menuBar()->actions().at(1)->text(), menuTitle);
    QCOMPARE(body.findChild<QPushButton *>("StopAll")->text(), stopAll);
    // This menu entry is expected in English in both rows, with or without the translator.
    QCOMPARE(body.menuBar()->actions().at(1)->menu()->actions().first()->text(),
             QString("Controll Time To Open Close"));
    if (japanese) {
        QCOMPARE(body.exclusiveWarning()->windowTitle(), QString("排他制御されているバルブ"));
        QCoreApplication::removeTranslator(&translator);
    }
}

void TestBodyFrame::menu()
{
    Body body;
    QList<QAction *> menus = body.menuBar()->actions();
    QCOMPARE(menus.size(), 7);
    // takeFirst() removes the File menu, so the indexes below count the remaining six: 1 is
    // Alarms, 2 is Trends, 6 - 3 = 3 is Link, 6 - 2 = 4 is Sequences and the last is Help.
    QCOMPARE(menus.takeFirst()->menu()->objectName(), QString("menuFile"));
    QCOMPARE(menus.at(menus.size() - 2)->menu()->objectName(), QString("menuSequences"));
    QCOMPARE(menus.at(2)->menu()->objectName(), QString("menuTrends"));
    QCOMPARE(menus.first()->menu()->actions().size(), 1);
    QCOMPARE(menus.at(1)->text(), QString("Alarms"));
    QCOMPARE(menus.at(1)->menu()->actions().size(), 1);
    QCOMPARE(menus.at(1)->menu()->actions().first()->text(), QString("Alarm List..."));
    QCOMPARE(menus.at(menus.size() - 3)->menu()->objectName(), QString("menuLink"));
    QCOMPARE(menus.last()->text(), QString("Help"));
    QCOMPARE(body.findChild<QPushButton *>("StopAll")->styleSheet(),
             QString("background-color: rgb(255, 128, 128);"));
    // The window is 565 x 573 unless its minimum size is larger in either direction; expandedTo()
    // takes the larger value for width and height separately.
    QCOMPARE(body.size(), QSize(565, 573).expandedTo(body.minimumSize()));
}

void TestBodyFrame::panelRows_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("displayRow");
    QTest::addColumn<int>("valveRow");
    QTest::addColumn<int>("mfcRow");

    QTest::newRow("defaults") << "" << 1 << 2 << 0;
    QTest::newRow("swapped") << "MFC_PANEL 2\nVALVE_PANEL 0\n" << 1 << 0 << 2;
    // An unreadable row number counts as 0, not as the default 1, so the display then shares row 0
    // with the controllers.
    QTest::newRow("not a number") << "DISP_PANEL x\n" << 0 << 2 << 0;
}

void TestBodyFrame::panelRows()
{
    QFETCH(QString, settings);
    QFETCH(int, displayRow);
    QFETCH(int, valveRow);
    QFETCH(int, mfcRow);
    useConfig(noServerLines() + settings);
    Body body;
    auto *central = qobject_cast<QGridLayout *>(body.findChild<QWidget *>("CenterW")->layout());
    QVERIFY(central);
    int row, column, rowSpan, columnSpan;
    central->getItemPosition(central->indexOf(body.canvas()), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(row, displayRow);
    QList<int> layoutRows;
    for (int i = 0; i < central->count(); ++i) {
        // Only items that are layouts themselves are collected; the canvas is a widget item and
        // was checked above. Items come in the order they were added, which the comparison below
        // relies on.
        if (central->itemAt(i)->layout()) {
            central->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            layoutRows << row;
        }
    }
    // The valve grid is added first, the controller grid last.
    QCOMPARE(layoutRows, QList<int>({valveRow, mfcRow}));
}

void TestBodyFrame::panelPlacesStayInTheGrid_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QList<int>>("cell");
    QTest::addColumn<QString>("message");

    // A place is written as column, row, column span, row span, while the cell lists row, column,
    // rows, columns. "3 1 2 1" therefore becomes {1, 3, 1, 2}. The log message keeps the order of
    // the place.
    QTest::newRow("in range") << "3 1 2 1" << QList<int>{1, 3, 1, 2} << "";
    // Found by probing the plant fuzz target by hand: a negative place crashed
    // the grid, a far one took all memory.
    QTest::newRow("negative") << "-5 -7 1 1" << QList<int>{0, 0, 1, 1}
                              << "Moving the panel of Valve 1 into the grid : 0 0 1 1";
    QTest::newRow("far row") << "0 100000000 1 1" << QList<int>{255, 0, 1, 1}
                             << "Moving the panel of Valve 1 into the grid : 0 255 1 1";
    // Columns end at 255, so a panel starting at column 250 can span at most 256 - 250 = 6. The
    // row span of 9 fits and stays.
    QTest::newRow("far spans") << "250 2 2000000000 9" << QList<int>{2, 250, 9, 6}
                               << "Moving the panel of Valve 1 into the grid : 250 2 6 9";
}

void TestBodyFrame::panelPlacesStayInTheGrid()
{
    QFETCH(QString, place);
    QFETCH(QList<int>, cell);
    QFETCH(QString, message);
    QFile::remove("log.log");
    // A valve and a controller get the same place, so both kinds of panel are checked against the
    // same cell.
    useConfig(noServerLines() + "VALVE 1 \"" + place + "\" Ar 1.0 L1 vb1 ch1 10 10 4 4\nMFC 1 \"" +
              place + "\" Ar 1.0 M1 mfc1 \"\" 20 40 5 4 100 0.02\n");
    Body body;
    body.canvas()->repaint();
    for (aNode *node : body.plant()) {
        QWidget *device = node;

        auto *grid = qobject_cast<QGridLayout *>(device->parentWidget()->layout());
        // Stays empty if no sub-grid holds the device, and the comparison then fails.
        QList<int> found;
        // The device's grid is the central layout's sub-grid that holds it.
        for (int i = 0; i < grid->count(); ++i) {
            auto *sub = qobject_cast<QGridLayout *>(grid->itemAt(i)->layout());
            if (!sub || sub->indexOf(device) < 0)
                continue;
            int row, column, rows, columns;
            sub->getItemPosition(sub->indexOf(device), &row, &column, &rows, &columns);
            found = {row, column, rows, columns};
        }
        QCOMPARE(found, cell);
    }
    QFile log("log.log");
    // A log that cannot be opened counts as empty text: right for the row without a message, a
    // failure for the others.
    const QString text = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : "";
    if (message.isEmpty())
        QVERIFY(!text.contains("Moving"));
    else
        QCOMPARE(text.count(message), 1);
}

void TestBodyFrame::exclusiveWarning()
{
    Body body;
    QMessageBox *box = body.exclusiveWarning();
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->text(), QString("To open the exclusively controlled valves, change Settings."));
    QCOMPARE(box->windowModality(), Qt::NonModal);
    // The slot is called by name, so renaming it shows up as a failure at run time and not when
    // compiling. The second call comes while the box is still open and must not produce another
    // one.
    QVERIFY(QMetaObject::invokeMethod(&body, "vCtrlMsg"));
    QVERIFY(QMetaObject::invokeMethod(&body, "vCtrlMsg"));
    QVERIFY(box->isVisible());
    int visibleBoxes = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        visibleBoxes += qobject_cast<QMessageBox *>(w) && w->isVisible();
    QCOMPARE(visibleBoxes, 1);
    box->hide();
    // Once hidden, the same box has to appear again on the next call.
    QVERIFY(QMetaObject::invokeMethod(&body, "vCtrlMsg"));
    QVERIFY(box->isVisible());
    box->hide();
}

void TestBodyFrame::stopAllOnEmptyPlant()
{
    Body body;
    QVERIFY(body.plant().isEmpty());
    body.findChild<QPushButton *>("StopAll")->click();
    QVERIFY(body.isVisible());
}

// Valves 1 and 2 open by themselves after 1 and 2 minutes, valve 3 closes after 1.
void TestBodyFrame::stopAllHoldsTimedOpening()
{
    QFile::remove("log.log");
    // Stop All and the buttons act only while linked.
    ScriptedServer server;
    // The server is declared before the window and so is destroyed after it, which keeps the
    // link's peer in place for the whole life of the Body.
    useConfig(QString("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\n").arg(server.port()) +
              "VALVE 1 \"0 0 1 1\" Ar 1.0 L1 vb1 ch1 10 10 4 4\n"
              "VALVE 2 \"1 0 1 1\" N2 1.0 L2 vb1 ch2 30 10 4 4\n"
              "VALVE 3 \"2 0 1 1\" O2 1.0 L3 vb1 ch3 50 10 4 4\n"
              "TIME_TO_OPEN VALVE 1 1\nTIME_TO_OPEN VALVE 2 2\nTIME_TO_CLOSE VALVE 3 1\n");
    Body body;
    QTRY_VERIFY_WITH_TIMEOUT(body.link()->isLinked(), 5000);
    QList<aValve *> valves;
    for (aNode *node : body.plant())
        valves << static_cast<aValve *>(node);
    // The three valves cover different states: valve 1 is closed and counting down to open, valve
    // 2 is open with no countdown to closing configured, valve 3 is open and counting down to
    // close.
    QVERIFY(valves.at(0)->valve()->openTimer->isActive());
    valves.at(1)->valve()->vOpen(true);
    valves.at(2)->valve()->vOpen(true);
    QVERIFY(valves.at(2)->valve()->closeTimer->isActive());
    // Drops what the preparation logged, so that the lines compared below stem from the click.
    QFile::remove("log.log");

    body.findChild<QPushButton *>("StopAll")->click();
    const QStringList shown{"1:00", "2:00"};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!valves.at(i)->isOn());
        // Valve 2 matters most here: closing a valve normally starts its opening countdown, and
        // Stop All must not let that happen.
        QVERIFY(!valves.at(i)->valve()->openTimer->isActive());
        QVERIFY(!valves.at(i)->valve()->closeTimer->isActive());
    }
    // Valve 3 has no opening time, so it is left out here and in the expected log. The other
    // fields show their full configured time again, 1 and 2 minutes.
    for (int i = 0; i < 2; ++i) {
        auto *field = valves.at(i)->findChild<QLineEdit *>("DispTimeToOpen");
        QCOMPARE(field->text(), shown.at(i));
        QCOMPARE(field->styleSheet(), QString("background-color: rgb(241, 241, 241);"));
    }
    QCOMPARE(messageLogLines("Stop All"),
             QStringList({"Operator: Stop All", "Stop All: timed opening of [Ar L1] stopped",
                          "Stop All: timed opening of [N2 L2] stopped"}));

    // Closing by hand still starts the countdown.
    auto *button = valves.at(0)->findChild<QPushButton *>("B");
    // The first click opens the valve, the second closes it, and that closing starts the
    // countdown.
    button->click();
    button->click();
    QVERIFY(!valves.at(0)->isOn());
    QVERIFY(valves.at(0)->valve()->openTimer->isActive());
}

void TestBodyFrame::refusedSetPointInStatusBar()
{
    ScriptedServer server;
    useConfig(QString("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\n").arg(server.port()) +
              "MFC 1 \"0 0 1 1\" Ar 1.0 M1 mfc1 \"\" 20 40 5 4 0 0\n");
    Body body;
    QTRY_VERIFY_WITH_TIMEOUT(body.link()->isLinked(), 5000);
    auto *typed = body.plant().first()->findChild<QLineEdit *>("NewSetPoint");
    typed->setText("-5");
    body.plant().first()->findChild<QPushButton *>("UpdateSetPoint")->click();
    // The refused value is also removed from the input field, so it cannot be mistaken for one
    // that was applied.
    QCOMPARE(typed->text(), QString());
    QCOMPARE(body.statusMessageField()->message(),
             QString("M1: a negative set point is not applied"));
}

// Supplies main() with the application object that widgets need, then runs the private slots as
// tests, with init() before each. The moc output is included below because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_MAIN(TestBodyFrame)
#include "tst_bodyframe.moc"
