// What helps an operator at the panel: Enter applies, Tab runs panel by
// panel, every field and button explains itself, the Help menu's About box
// and the report of a configuration file that cannot be opened or has
// problems.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

#include "app/startup.h"
#include "config/config.h"
#include "devices/amfc.h"
#include "devices/avalve.h"
#include "plant/controllerdevice.h"
#include "diagram/gview.h"
#include "link/kavix.h"
#include "window/body.h"
#include "window/configproblemswindow.h"

#include "plantconfig.h"
#include "scriptedserver.h"

namespace {

// Valves first in the file, controllers placed right to left: Tab must
// follow the screen, not the order of creation. The server is never there:
// port 1 on loopback refuses at once.
const char plant[] = "NAME_ON_KAVIX Panel7\n"
                     "VALVE 1 \"0 0 1 1\" N2 1.0 L1 vb1 1 10 10 4 4\n"
                     "VALVE 2 \"1 0 1 1\" Ar 1.0 L2 vb1 2 30 10 4 4\n"
                     "MFC 1 \"1 0 1 1\" N2 1.0 M1 mfcs 1 10 40 5 4 100 0.02\n"
                     "MFC 2 \"0 0 1 1\" Ar 1.0 M2 mfcs 2 30 40 5 4 100 0.02\n"
                     "CONNECT VALVE 1 MFC 1\nCONNECT VALVE 2 MFC 2\n"
                     "TIME_TO_OPEN VALVE 2 3\n";

// Compares the number as text, since a device's name is the number it has in the configuration
// file. The cast to aMFC rests on the type test before it. Callers use the result without a null
// check, so the number must be one that the loaded plant defines.
aMFC *controller(Body &body, int number)
{
    for (aNode *node : body.plant()) {
        if (node->device()->type == MFC && node->device()->name == QString::number(number))
            return static_cast<aMFC *>(node);
    }
    return nullptr;
}

// Null when the status bar holds no label of that object name; tests rely on this to show that a
// label was not made.
QLabel *statusLabel(Body &body, const char *name)
{
    return body.statusBar()->findChild<QLabel *>(QLatin1String(name));
}

// Searches the whole window by object name, so the entry is found wherever it sits in the menus.
QAction *configProblemsEntry(Body &body)
{
    return body.findChild<QAction *>(QStringLiteral("actionConfigProblems"));
}

} // namespace

// Qt Test runs the slots in the order declared, with init() before each, so a test starts from the
// plant above on port 1 unless it loads something else. Tests build their own Body after the
// configuration is in place, because the window takes its devices from it.
class TestOperatorAids : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void enterApplies();
    void tabRunsPanelByPanel();
    void everyFieldAndButtonExplainsItself();
    void infoBoxNamesTheController();
    void aboutBox();
    void unreadConfig_data();
    void unreadConfig();
    void configProblemsOnScreen();
    void noConfigProblems();
    void quitAndStopAllKeys();

private:
    // One directory for the whole run; files left by one test are still there for the next.
    QTemporaryDir dir;
};

void TestOperatorAids::initTestCase()
{
    // Must come before the first init(), which resolves "run.cfg" against the current directory.
    // aboutBox() also expects this path in its text.
    QVERIFY(QDir::setCurrent(dir.path()));
    // A made-up version, so that aboutBox() can look for exactly "Plumvane 7.8.9".
    QCoreApplication::setApplicationVersion(QStringLiteral("7.8.9"));
}

void TestOperatorAids::init()
{
    QVERIFY(loadPlantConfig(1, false, plant));
    // Path, whether the user named the file, and whether it was read. Set afresh for each test
    // because unreadConfig() overwrites it.
    configFileUse() = {QFileInfo("run.cfg").absoluteFilePath(), true, true};
}

void TestOperatorAids::enterApplies()
{
    // Set points are applied only while linked.
    ScriptedServer server;
    // Replaces the configuration from init(), whose port 1 never gives a link, before the window
    // is built.
    QVERIFY(loadPlantConfig(server.port(), false, plant));
    Body body;
    QTRY_VERIFY_WITH_TIMEOUT(body.link()->isLinked(), 5000);
    aMFC *mfc = controller(body, 1);
    auto *newSetPoint = mfc->findChild<QLineEdit *>("NewSetPoint");
    QTest::keyClicks(newSetPoint, "40");
    QTest::keyClick(newSetPoint, Qt::Key_Return);
    // The operator types in display units while setSV is in the controller's own, hence 40 times
    // dispToMfc().
    QCOMPARE(mfc->controller()->setSV, 40 * mfc->controller()->dispToMfc());

    auto *purge = mfc->findChild<QLineEdit *>("Purge");
    // Typing then replaces the old purge factor; without the selection 2.5 would be added to the
    // text already there.
    purge->selectAll();
    QTest::keyClicks(purge, "2.5");
    // Key_Enter is the keypad's key and Key_Return the main one; the two fields between them cover
    // both.
    QTest::keyClick(purge, Qt::Key_Enter);
    QCOMPARE(mfc->controller()->purgeMag, 2.5);
}

void TestOperatorAids::tabRunsPanelByPanel()
{
    Body body;
    // Tab moves the focus only in an active window, and a slow desktop may take long to activate
    // it.
    QVERIFY(QTest::qWaitForWindowActive(&body, 30000));
    QStringList visited;
    // Controller 2 stands leftmost on the screen, so the round begins there.
    QWidget *first = controller(body, 2)->findChild<QWidget *>("NewSetPoint");
    first->setFocus(Qt::TabFocusReason);
    QWidget *w = first;
    do {
        // A field sits either directly in its panel or one widget deeper, so parent and
        // grandparent are tried. Where neither is a panel, as for StopAll, the bare object name is
        // recorded.
        const aNode *panel = qobject_cast<aNode *>(w->parentWidget())
                                 ? qobject_cast<aNode *>(w->parentWidget())
                                 : qobject_cast<aNode *>(w->parentWidget()->parentWidget());
        visited << (panel ? panel->device()->typeName() + panel->device()->name + "." : QString()) +
                       w->objectName();
        QTest::keyClick(w, Qt::Key_Tab);
        // The round ends back at the first field, when nothing has the focus, or after 30 stops,
        // so a broken tab chain fails the comparison instead of looping for ever.
        w = QApplication::focusWidget();
    } while (w && w != first && visited.size() < 30);
    const QStringList expected{
        "MFC2.NewSetPoint", "MFC2.Purge", "MFC2.UpdateSetPoint",   "MFC2.InfoB",
        "MFC1.NewSetPoint", "MFC1.Purge", "MFC1.UpdateSetPoint",   "MFC1.InfoB",
        "Valve1.B",         "Valve2.B",   "Valve2.DispTimeToOpen", "StopAll"};
    // Only the first twelve stops are fixed; what follows StopAll may change freely. Valve 2 has a
    // time field in the list because of its TIME_TO_OPEN line, valve 1 has none.
    QCOMPARE(visited.mid(0, expected.size()), expected);
}

void TestOperatorAids::everyFieldAndButtonExplainsItself()
{
    Body body;
    QStringList silent;
    for (QWidget *w : body.findChildren<QWidget *>()) {
        // Qt gives this name to the line edit inside a spin box, which is not a field of its own
        // here.
        const bool field =
            qobject_cast<QLineEdit *>(w) && w->objectName() != QLatin1String("qt_spinbox_lineedit");
        // isVisibleTo() leaves out widgets that are hidden within the window, whether or not the
        // window itself is on screen.
        if ((field || qobject_cast<QPushButton *>(w)) && w->isVisibleTo(&body) &&
            w->toolTip().isEmpty())
            silent << w->objectName();
    }
    QCOMPARE(silent, QStringList());
    QVERIFY(!body.canvas()->toolTip().isEmpty());
}

void TestOperatorAids::infoBoxNamesTheController()
{
    Body body;
    aMFC *mfc = controller(body, 2);
    mfc->findChild<QPushButton *>("InfoB")->click();
    // The title carries the display name M2 from the configuration, not the device number 2.
    QCOMPARE(mfc->infoBox->windowTitle(), QString("Info: M2"));
    mfc->infoBox->hide();
}

void TestOperatorAids::aboutBox()
{
    Body body;
    QMenu *help = body.menuBar()->actions().last()->menu();
    QCOMPARE(body.menuBar()->actions().last()->text(), QString("Help"));
    // The list of problems comes first and About last; the trigger below depends on that order.
    QCOMPARE(help->actions().size(), 2);
    QCOMPARE(help->actions().first(), configProblemsEntry(body));
    help->actions().last()->trigger();
    QMessageBox *box = body.aboutPlumvane();
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->windowModality(), Qt::NonModal);
    const QString text = box->text();
    // Each part comes from a different source: application version, Qt, configFileUse(), the
    // configured server, NAME_ON_KAVIX and the current directory.
    for (const QString &part :
         {QString("Plumvane 7.8.9"), QString("Qt ") + qVersion(),
          QDir::toNativeSeparators(dir.filePath("run.cfg")), QString("127.0.0.1:1"),
          QString("Panel7"), QDir::toNativeSeparators(dir.path())})
        QVERIFY2(text.contains(part), qPrintable(part + " not in " + text));
    box->hide();
}

void TestOperatorAids::unreadConfig_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("reported");
    QTest::newRow("-c missing.cfg") << true << true;
    QTest::newRow("no default file") << false << false;
}

void TestOperatorAids::unreadConfig()
{
    QFETCH(bool, named);
    QFETCH(bool, reported);
    // Drops the plant that init() loaded; otherwise the window would still have devices.
    config.clear();
    const QString path = dir.filePath("missing.cfg");
    configFileUse() = {path, named, config.readFile(path)};
    Body body;
    QVERIFY(body.plant().isEmpty());
    QMessageBox *box = body.unreadConfigWarning();
    QCOMPARE(box != nullptr, reported);
    QLabel *bare = statusLabel(body, "noConfigFile");
    // A missing default file gets only this label, while a file the user named gets the warning
    // box instead.
    QCOMPARE(bare != nullptr, !named);
    if (bare)
        QCOMPARE(bare->text(), QString("No configuration file: Plumvane.cfg"));
    if (!reported)
        return;
    QVERIFY(box->text().contains(QDir::toNativeSeparators(path)));
    QCOMPARE(box->windowModality(), Qt::NonModal);
    // The box appears once the event loop runs, not while the window is being built.
    QCoreApplication::processEvents();
    QVERIFY(box->isVisible());
    bool inStatusBar = false;
    for (QLabel *label : body.statusBar()->findChildren<QLabel *>())
        inStatusBar = inStatusBar || label->text() == box->text();
    QVERIFY(inStatusBar);
    box->hide();
}

void TestOperatorAids::configProblemsOnScreen()
{
    QVERIFY(
        loadPlantConfig(1, false, QString::fromLatin1(plant) + "VALEV 3\nCONNECT VALVE 1 MFC 9\n"));
    Body body;
    QLabel *count = statusLabel(body, "configProblemCount");
    QVERIFY(count);
    QVERIFY2(count->text().contains("2 configuration problems"), qPrintable(count->text()));
    QVERIFY(!statusLabel(body, "noConfigFile"));
    // Shown once the event loop runs, and the panel stays usable.
    QCoreApplication::processEvents();
    ConfigProblemsWindow *window = body.configProblemsWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QCOMPARE(window->listedText(),
             QString("run.cfg:12: Unknown keyword VALEV\n"
                     "run.cfg:13: Skipping CONNECT [VALVE 1 MFC 9] : no device MFC 9"));
    window->hide();
    // The menu entry and the link in the label must both bring back the same window, so it is
    // hidden before each.
    configProblemsEntry(body)->trigger();
    QVERIFY(window->isVisible());
    window->hide();
    emit count->linkActivated("#");
    QVERIFY(window->isVisible());
    window->hide();
}

void TestOperatorAids::noConfigProblems()
{
    Body body;
    QVERIFY(!statusLabel(body, "configProblemCount"));
    QCoreApplication::processEvents();
    // Without problems no window is made at startup; the menu entry below creates it on demand.
    QVERIFY(!body.configProblemsWindow());
    configProblemsEntry(body)->trigger();
    QVERIFY(body.configProblemsWindow()->isVisible());
    QCOMPARE(body.configProblemsWindow()->listedText(), QString("No configuration problems"));
    body.configProblemsWindow()->hide();
}

QTEST_MAIN(TestOperatorAids)
#include "tst_operatoraids.moc"

void TestOperatorAids::quitAndStopAllKeys()
{
    Body body;
    QMenu *file = body.menuBar()->actions().first()->menu();
    QVERIFY(file);
    QCOMPARE(file->title(), QString("&File"));
    QAction *quit = body.findChild<QAction *>("actionQuit");
    // Comparing the whole list also fails if another entry joins the menu.
    QCOMPARE(file->actions(), QList<QAction *>{quit});
    QCOMPARE(quit->shortcut(), QKeySequence("Ctrl+Q"));

    auto *stopAll = body.findChild<QPushButton *>("StopAll");
    QVERIFY(stopAll->toolTip().endsWith("(Ctrl+Shift+S or Pause)"));
    QSignalSpy clicks(stopAll, &QPushButton::clicked);
    body.activateWindow();
    // Shortcuts fire only in the active window. Each of the two keys must then count as one click
    // of the button.
    QVERIFY(QTest::qWaitForWindowActive(&body));
    QTest::keyClick(&body, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&body, Qt::Key_Pause);
    QCOMPARE(clicks.count(), 2);
}
