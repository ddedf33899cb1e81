#include <QtTest>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTcpServer>
#include <QTranslator>

#include "plantconfig.h"
#include "scriptedserver.h"
#include "window/body.h"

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
    QTest::newRow("English") << false << "connecting to %1"
                             << "connected to %1 as Plumvane"
                             << "disconnected from %1";
    QTest::newRow("Japanese") << true << QString("%1 に接続中")
                              << QString("%1 に Plumvane として接続済み") << QString("%1 から切断");
}

void TestLinkState::threeStates()
{
    QFETCH(bool, japanese);
    QFETCH(QString, connecting);
    QFETCH(QString, connected);
    QFETCH(QString, disconnected);
    QTranslator translator;
    if (japanese) {
        QVERIFY(translator.load(":Plumvane_ja_JP", QCoreApplication::applicationDirPath()));
        QCoreApplication::installTranslator(&translator);
    }

    // No server: nothing listens on the port.
    quint16 port;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QVERIFY(loadPlantConfig(port, false));
    {
        Body body;
        const QString at = QString("127.0.0.1:%1").arg(port);
        QCOMPARE(linkText(body), connecting.arg(at));
        QVERIFY(shownRed(body));
        QTRY_COMPARE_WITH_TIMEOUT(linkText(body), disconnected.arg(at), 5000);
        QVERIFY(shownRed(body));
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
    server.dropPanel();
    QTRY_COMPARE_WITH_TIMEOUT(linkText(body), disconnected.arg(at), 5000);
    QVERIFY(shownRed(body));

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

QTEST_MAIN(TestLinkState)
#include "tst_linkstate.moc"
