#include <QtTest>

#include <QStatusBar>
#include <QTcpServer>
#include <QTranslator>

#include "plantconfig.h"
#include "scriptedserver.h"
#include "window/body.h"

// The status bar tells the operator whether the panel is live.
class TestLinkState : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void threeStates_data();
    void threeStates();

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
        QCOMPARE(body.statusBar()->currentMessage(), connecting.arg(at));
        QTRY_COMPARE_WITH_TIMEOUT(body.statusBar()->currentMessage(), disconnected.arg(at), 5000);
    }

    // A server that authenticates, then goes away.
    ScriptedServer server;
    QVERIFY(loadPlantConfig(server.port(), false));
    Body body;
    const QString at = QString("127.0.0.1:%1").arg(server.port());
    QCOMPARE(body.statusBar()->currentMessage(), connecting.arg(at));
    QVERIFY(server.waitForPanel());
    QTRY_COMPARE_WITH_TIMEOUT(body.statusBar()->currentMessage(), connected.arg(at), 5000);
    server.dropPanel();
    QTRY_COMPARE_WITH_TIMEOUT(body.statusBar()->currentMessage(), disconnected.arg(at), 5000);

    if (japanese)
        QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(TestLinkState)
#include "tst_linkstate.moc"
