/*
 * Runs the trend windows inside a complete main window, Body, on a plant whose server cannot be
 * reached. Tests reach the live trend and the history windows through the TrendMenu found among
 * Body's children. Values set on the plant's devices have to arrive both in LiveTrends and in the
 * day's log file, which is read back with TrendLog for comparison. The tests share one temporary
 * directory as current directory, so log lines written by one are still there for the next.
 */
#include <QtTest>

#include <QChart>
#include <QComboBox>
#include <QLegend>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTranslator>

#include "plant/plant.h"
#include "plant/controllerdevice.h"
#include "plant/valvedevice.h"
#include "plantconfig.h"
#include "trend/historywindow.h"
#include "trend/livetrends.h"
#include "trend/livetrendwindow.h"
#include "trend/trendlog.h"
#include "trend/trendmenu.h"
#include "trend/trendview.h"
#include "trendfixture.h"
#include "window/body.h"

namespace {

// Keeps the order of devices(). liveValuesAreTheLoggedOnes() depends on it: the controller at
// index 1 here must be the flow at index 1 there. The static_cast relies on the type tag alone.
QList<ControllerDevice *> controllersOf(const Body &body)
{
    QList<ControllerDevice *> out;
    for (Device *node : body.plantModel()->devices())
        if (node->type == MFC)
            out.append(static_cast<ControllerDevice *>(node));
    return out;
}

// Returns null for a plant without valves. The callers use the result unchecked, so the loaded
// configuration must contain one.
ValveDevice *firstValve(const Body &body)
{
    for (Device *node : body.plantModel()->devices())
        if (node->type == Valve)
            return static_cast<ValveDevice *>(node);
    return nullptr;
}

// A relative name, found in the current directory that initTestCase() sets.
QString todaysLog()
{
    return QStringLiteral("Plumvane-") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".log");
}

} // namespace

class TestTrendWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menuOpensTheLiveTrend_data();
    void menuOpensTheLiveTrend();
    void liveValuesAreTheLoggedOnes();
    void pauseStopsTheChart();
    void historyCountsSkippedLines();

private:
    // A member, so the directory lasts as long as the test object and not just for one test.
    QTemporaryDir dir;
};

void TestTrendWindows::initTestCase()
{
    QVERIFY(QDir::setCurrent(dir.path()));
    // The server is never there: port 1 on loopback refuses at once.
    QVERIFY(loadPlantConfig(1));
}

void TestTrendWindows::menuOpensTheLiveTrend_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("menuTitle");
    QTest::addColumn<QString>("liveTitle");
    QTest::newRow("-e") << false << "&Trends"
                        << "Live Trends";
    QTest::newRow("default") << true << QString("トレンド(&T)") << QString("ライブトレンド");
}

void TestTrendWindows::menuOpensTheLiveTrend()
{
    QFETCH(bool, japanese);
    QFETCH(QString, menuTitle);
    QFETCH(QString, liveTitle);
    // Installed before Body is built, so the window's texts are translated from the start.
    QTranslator translator;
    if (japanese) {
        QVERIFY(translator.load(":Plumvane_ja_JP", QCoreApplication::applicationDirPath()));
        QCoreApplication::installTranslator(&translator);
    }
    Body body;
    auto *menu = body.findChild<QMenu *>(QStringLiteral("menuTrends"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), menuTitle);
    QCOMPARE(menu->actions().size(), 2);
    menu->actions().first()->trigger();
    LiveTrendWindow *live = body.findChild<TrendMenu *>()->liveWindow();
    QVERIFY(live->isVisible());
    QVERIFY(!live->isModal());
    QCOMPARE(live->windowTitle(), liveTitle);
    // Ten minutes is the span a new live window starts with.
    QCOMPARE(live->spanMsecs(), 10 * 60 * 1000);
    const QList<ControllerDevice *> controllers = controllersOf(body);
    // Two legend entries per controller, as there is a set value series beside each flow.
    QCOMPARE(live->view()->flowChart()->legend()->markers().size(), controllers.size() * 2);
    // The tests that follow compare English texts such as "&Resume".
    if (japanese)
        QCoreApplication::removeTranslator(&translator);
}

void TestTrendWindows::liveValuesAreTheLoggedOnes()
{
    // Removed before Body is built, so that the values read back below are from this test and not
    // from an earlier one on the same day.
    QFile::remove(todaysLog());
    Body body;
    LiveTrends *trends = body.findChild<TrendMenu *>()->liveTrends();
    const QList<ControllerDevice *> controllers = controllersOf(body);
    QVERIFY(controllers.size() >= 2);
    controllers.at(0)->setFloating(12.5);
    // Large enough that a number written as text may get an exponent; it has to come back from the
    // log unchanged.
    controllers.at(1)->setFloating(1.25e+06);
    // Opened and closed with no event loop in between; the trend must still keep both changes, not
    // just the final state.
    firstValve(body)->vOpen();
    firstValve(body)->vClose();

    // The log is written once control is back in the event loop.
    QCoreApplication::sendPostedEvents();
    QStringList valveNames;
    for (Device *node : body.plantModel()->devices())
        if (node->type == Valve)
            valveNames.append(node->dispName);
    TrendLog log;
    QVERIFY2(log.load(todaysLog(), valveNames), qPrintable(log.errorText));
    const QList<TrendSeries> flows = trends->flows();
    QCOMPARE(flows.size(), log.flows.size());
    // Compared by position: the live series and the log's columns must come in the same order.
    for (qsizetype i = 0; i < flows.size(); ++i) {
        QCOMPARE(flows.at(i).name, log.flows.at(i).name);
        QCOMPARE(flows.at(i).points.constLast().value, log.flows.at(i).points.constLast().value);
    }
    // Agreement alone would also hold if both sides had lost the value, so it is compared with the
    // number that was set.
    QCOMPARE(flows.at(1).points.constLast().value, 1.25e+06);
    const TrendSeries valve = trends->valves().constFirst();
    QCOMPARE(valve.name, firstValve(body)->dispName);
    QVERIFY(valve.points.size() >= 2);
    QCOMPARE(valve.points.constLast().value, 0.0);
    QCOMPARE(trends->setValues().size(), flows.size());
}

void TestTrendWindows::pauseStopsTheChart()
{
    Body body;
    LiveTrendWindow *live = body.findChild<TrendMenu *>()->liveWindow();
    live->show();
    auto *pause = live->findChild<QPushButton *>(QStringLiteral("pauseButton"));
    pause->click();
    QVERIFY(live->isPaused());
    QCOMPARE(pause->text(), QStringLiteral("&Resume"));
    // Taken after the pause, as the reference for a right edge that must not move.
    const qint64 shownUntil = live->view()->rangeTo();
    // A new span while paused keeps the chart where it stood.
    live->findChild<QComboBox *>(QStringLiteral("spanBox"))->setCurrentIndex(0);
    QCOMPARE(live->view()->rangeTo(), shownUntil);
    // Only the left edge has moved: the first entry of the box is one minute.
    QCOMPARE(live->view()->rangeTo() - live->view()->rangeFrom(), 60 * 1000);
    pause->click();
    QVERIFY(!live->isPaused());
    // Resuming may happen within the same millisecond, so an equal end is accepted.
    QVERIFY(live->view()->rangeTo() >= shownUntil);
}

void TestTrendWindows::historyCountsSkippedLines()
{
    Body body;
    TrendMenu *menu = body.findChild<TrendMenu *>();
    const QString path = dir.filePath(QStringLiteral("Other-20261230.log"));
    const qint64 t = noon();
    // Two good lines, at t and t + 500, and two to skip: one that is no data line and one with a
    // single value for two columns.
    QVERIFY(writeFile(path, headerLine({"Flow A", "Gate"}) + dataLine(t, {"3", "0"}) + "garbage\n" +
                                dataLine(t + 500, {"4", "1"}) + dataLine(t, {"5"})));
    QString error;
    HistoryWindow *history = menu->openDataLogFile(path, &error);
    QVERIFY2(history, qPrintable(error));
    QVERIFY(history->isVisible());
    QVERIFY2(history->info().contains(QStringLiteral("2 lines skipped")),
             qPrintable(history->info()));
    QVERIFY(history->info().startsWith(QStringLiteral("2 data lines")));
    QCOMPARE(history->view()->rangeFrom(), t);
    QVERIFY(history->windowTitle().contains(QStringLiteral("Other-20261230.log")));
    // Titled by its data's day, whatever the file is called.
    QCOMPARE(history->view()->title(), QStringLiteral("Other-20261230.log, 2026-12-31"));
    // A drag across the chart zooms in on the time axis; "Whole Log" zooms out.
    QCoreApplication::sendPostedEvents();
    QChart *chart = history->view()->flowChart();
    // The chart gets its final size from the posted layout events delivered above; read earlier,
    // the plot area could be out of date.
    const QRectF plot = chart->plotArea();
    // The whole log is shown from t to t + 1000, so its left half ends near t + 500. The limit of
    // t + 600 leaves room for rounding to pixels.
    chart->zoomIn(QRectF(plot.x(), plot.y(), plot.width() / 2, plot.height()));
    QVERIFY(history->view()->rangeTo() < t + 600);
    QCOMPARE(history->view()->rangeFrom(), t);
    history->findChild<QPushButton *>(QStringLiteral("wholeButton"))->click();
    QCOMPARE(history->view()->rangeTo(), t + 1000);

    const QString bad = dir.filePath(QStringLiteral("log.log"));
    QVERIFY(writeFile(bad, "2026/12/31 12:00:00 message\n"));
    // A line with a date but no data header is refused: no window comes back, and the reason is in
    // error.
    QVERIFY(!menu->openDataLogFile(bad, &error));
    QVERIFY(error.contains(QStringLiteral("not a data log")));
}

QTEST_MAIN(TestTrendWindows)
#include "tst_trendwindows.moc"
