#include <QtTest>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTcpServer>
#include <QTranslator>

#include "plantconfig.h"
#include "scriptedserver.h"
#include "link/kavix.h"
#include "window/body.h"
#include "window/linkstatelabel.h"

namespace {

QLabel *linkLabel(Body &body)
{
    return body.statusBar()->findChild<QLabel *>("linkState");
}

QString linkText(Body &body)
{
    QLabel *label = linkLabel(body);
    return label ? label->text() : QString();
}

// Red while there is no link, the status bar's own colour otherwise.
bool shownRed(Body &body)
{
    QLabel *label = linkLabel(body);
    const QColor colour = label->grab().toImage().pixelColor(1, 1);
    return colour.red() > 150 && colour.green() < 60 && colour.blue() < 60;
}

quint16 closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QAction *reconnectNow(Body &body)
{
    return body.findChild<QAction *>("actionReconnectNow");
}

} // namespace

// The status bar tells the operator whether the panel is live, whatever the
// menus do with it.
class TestLinkState : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void threeStates_data();
    void threeStates();
    void survivesMenus();
    void countsDownAndReconnectsNow();

private:
    QTemporaryDir *dir = nullptr;
};

void TestLinkState::init()
{
    dir = new QTemporaryDir;
    QVERIFY(QDir::setCurrent(dir->path()));
}

void TestLinkState::cleanup()
{
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    delete dir;
    dir = nullptr;
}

void TestLinkState::threeStates_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("connecting");
    QTest::addColumn<QString>("connected");
    QTest::addColumn<QString>("disconnected");
    QTest::addColumn<QString>("nextAttempt");
    QTest::newRow("English") << false << "connecting to %1"
                             << "connected to %1 as Plumvane"
                             << "disconnected from %1"
                             << "disconnected, next attempt in %1 s";
    QTest::newRow("Japanese") << true << QString("%1 に接続中")
                              << QString("%1 に Plumvane として接続済み") << QString("%1 から切断")
                              << QString("切断、次の接続試行まで %1 秒");
}

void TestLinkState::threeStates()
{
    QFETCH(bool, japanese);
    QFETCH(QString, connecting);
    QFETCH(QString, connected);
    QFETCH(QString, disconnected);
    QFETCH(QString, nextAttempt);
    QTranslator translator;
    if (japanese) {
        QVERIFY(translator.load(":Plumvane_ja_JP", QCoreApplication::applicationDirPath()));
        QCoreApplication::installTranslator(&translator);
    }

    // No server: nothing listens on the port. The clock stands still, so
    // the first wait of a second shows until the attempt.
    const quint16 port = closedPort();
    QVERIFY(loadPlantConfig(port, false));
    {
        Body body;
        body.linkStateLabel()->setClock([] { return qint64(0); });
        const QString at = QString("127.0.0.1:%1").arg(port);
        QCOMPARE(linkText(body), connecting.arg(at));
        QVERIFY(shownRed(body));
        QVERIFY(!reconnectNow(body)->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(linkText(body), nextAttempt.arg(1), 5000);
        QVERIFY(shownRed(body));
        QVERIFY(reconnectNow(body)->isEnabled());
    }

    // A server that authenticates, then goes away.
    ScriptedServer server;
    QVERIFY(loadPlantConfig(server.port(), false, "KAVIX_RECONNECT 0\n"));
    Body body;
    const QString at = QString("127.0.0.1:%1").arg(server.port());
    QCOMPARE(linkText(body), connecting.arg(at));
    QVERIFY(server.waitForPanel());
    QTRY_COMPARE_WITH_TIMEOUT(linkText(body), connected.arg(at), 5000);
    QVERIFY(!shownRed(body));
    QVERIFY(!reconnectNow(body)->isEnabled());
    server.dropPanel();
    QTRY_COMPARE_WITH_TIMEOUT(linkText(body), disconnected.arg(at), 5000);
    QVERIFY(shownRed(body));
    QVERIFY(reconnectNow(body)->isEnabled());

    if (japanese)
        QCoreApplication::removeTranslator(&translator);
}

// A menu's status tip replaces the temporary message, never the link state.
void TestLinkState::survivesMenus()
{
    ScriptedServer server;
    QVERIFY(loadPlantConfig(server.port(), false));
    Body body;
    QVERIFY(QTest::qWaitForWindowExposed(&body));
    const QString connected = QString("connected to 127.0.0.1:%1 as Plumvane").arg(server.port());
    QTRY_COMPARE_WITH_TIMEOUT(linkText(body), connected, 5000);

    auto *menu = body.menuBar()->findChild<QMenu *>("menuValv_Settings");
    QVERIFY(menu);
    body.statusBar()->showMessage("a temporary message");
    menu->popup(body.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QAction *entry = menu->actions().value(0);
    QVERIFY(entry);
    QTest::mouseMove(menu, menu->actionGeometry(entry).center());
    QTRY_COMPARE_WITH_TIMEOUT(menu->activeAction(), entry, 5000);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 5000);

    // The hovered entry's empty status tip took the temporary message away.
    QCOMPARE(body.statusBar()->currentMessage(), QString());
    QCOMPARE(linkText(body), connected);
    QVERIFY(linkLabel(body)->isVisible());
}

// The wait is counted down on the label's clock, here a fake one; Reconnect
// Now tries at once and the back-off goes on where it stood.
void TestLinkState::countsDownAndReconnectsNow()
{
    const quint16 port = closedPort();
    // Long enough that no attempt comes by itself while the test runs.
    QVERIFY(loadPlantConfig(port, false, "KAVIX_RECONNECT 60\n"));
    qint64 now = 1000000;
    Body body;
    body.linkStateLabel()->setClock([&now] { return now; });
    Kavix *link = body.link();
    QSignalSpy scheduled(link, &Kavix::retryScheduled);
    const QString at = QString("127.0.0.1:%1").arg(port);
    const int width = linkLabel(body)->minimumWidth();

    QVERIFY(scheduled.wait(5000));
    QCOMPARE(linkText(body), QString("disconnected, next attempt in 1 s"));
    for (const int wait : {2000, 4000, 8000}) {
        reconnectNow(body)->trigger();
        // At once, not when the wait is over.
        QCOMPARE(link->retryInterval(), 0);
        QVERIFY(link->socket());
        QCOMPARE(linkText(body), "connecting to " + at);
        QVERIFY(!reconnectNow(body)->isEnabled());
        QVERIFY(scheduled.wait(5000));
        QVERIFY(reconnectNow(body)->isEnabled());
        QCOMPARE(scheduled.last().at(0).toInt(), wait);
    }
    QCOMPARE(linkText(body), QString("disconnected, next attempt in 8 s"));
    now += 2500;
    body.linkStateLabel()->showCountdown();
    QCOMPARE(linkText(body), QString("disconnected, next attempt in 6 s"));
    now += 5499;
    body.linkStateLabel()->showCountdown();
    QCOMPARE(linkText(body), QString("disconnected, next attempt in 1 s"));
    // The field kept its width all the while.
    QCOMPARE(linkLabel(body)->minimumWidth(), width);

    // A link ended on purpose is not tried again.
    link->disConnect();
    reconnectNow(body)->trigger();
    QVERIFY(!link->socket());
}

QTEST_MAIN(TestLinkState)
#include "tst_linkstate.moc"
