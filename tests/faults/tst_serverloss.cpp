#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTcpServer>

#include "devices/amfc.h"
#include "devices/anode.h"
#include "devices/avalve.h"
#include "plant/controllerdevice.h"
#include "plant/plant.h"
#include "kavixserverprocess.h"
#include "link/kavix.h"
#include "messagelog.h"
#include "plantconfig.h"
#include "plantrig.h"
#include "scriptedserver.h"
#include "testnode.h"
#include "window/body.h"
#include "window/statusmessage.h"

namespace {

QStringList dataLog()
{
    QFile file("Plumvane-" + QDate::currentDate().toString("yyyyMMdd") + ".log");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

int dataLogLines()
{
    return int(dataLog().size());
}

// The valve columns of the last data-log line, after the time and the flows.
QString lastValveColumns(const Body *body)
{
    int controllers = 0;
    int valves = 0;
    for (const Device *device : body->plantModel()->devices()) {
        controllers += device->type == MFC;
        valves += device->type == Valve;
    }
    return dataLog().value(dataLogLines() - 1).section('\t', 1 + controllers, controllers + valves);
}

} // namespace

// Without a server, or after it has gone, the window stays a working panel.
class TestServerLoss : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void serverNotThereAtStart();
    void serverSilentAtStart();
    void serverGoesAway_data();
    void serverGoesAway();
    void serverFreezesAndResumes();

private:
    void checkPanelWorks();
    void checkActionsRefused();
    bool startLinkedPanel(PlantRig &rig);
    QString status() const { return body->statusBar()->findChild<QLabel *>("linkState")->text(); }

    QTemporaryDir *dir = nullptr;
    Body *body = nullptr;
};

void TestServerLoss::init()
{
    dir = new QTemporaryDir;
    QVERIFY(QDir::setCurrent(dir->path()));
}

void TestServerLoss::cleanup()
{
    delete body;
    body = nullptr;
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    delete dir;
    dir = nullptr;
}

// Buttons, set points, Stop All and the data log, with no one listening.
// A real server with the valve block and a client on it, and the panel linked there.
bool TestServerLoss::startLinkedPanel(PlantRig &rig)
{
    if (!rig.start({"vb1", "term1"}) || !rig.startNode("vb1") || !rig.startNode("term1") ||
        !loadPlantConfig(rig.port()))
        return false;
    body = new Body;
    return true;
}

void TestServerLoss::checkPanelWorks()
{
    const int logged = dataLogLines();
    auto *v1 = static_cast<aValve *>(body->plant().at(0));
    const bool wasOpen = v1->isOn();
    v1->findChild<QPushButton *>("B")->click();
    QCOMPARE(v1->isOn(), !wasOpen);
    auto *mfc = static_cast<aMFC *>(body->plant().at(6));
    mfc->findChild<QLineEdit *>("NewSetPoint")->setText("12");
    mfc->findChild<QPushButton *>("UpdateSetPoint")->click();
    QCOMPARE(mfc->controller()->setSV, 12.0);
    body->findChild<QPushButton *>("StopAll")->click();
    for (Device *n : body->plantModel()->devices())
        if (n->type == Valve)
            QVERIFY2(!n->isOn(), qPrintable(n->dispName));
    QCOMPARE(mfc->controller()->setSV, 0.0);
    // Records reach the file together, once back in the event loop; the
    // last shows what Stop All left.
    QTRY_VERIFY_WITH_TIMEOUT(dataLogLines() > logged, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(lastValveColumns(body), QString("0\t0\t0\t0\t0\t0"), 5000);
}

// Without a link nothing the operator does is shown done, and each action says so.
void TestServerLoss::checkActionsRefused()
{
    const int logged = dataLogLines();
    const qsizetype notSentBefore = messageLogLines("Not sent").size();
    auto *v1 = static_cast<aValve *>(body->plant().at(0));
    const bool wasOpen = v1->isOn();
    v1->findChild<QPushButton *>("B")->click();
    QCOMPARE(v1->isOn(), wasOpen);
    QCOMPARE(body->statusMessageField()->message(), QString("Not sent: no link to the server"));
    auto *mfc = static_cast<aMFC *>(body->plant().at(6));
    const double setSV = mfc->controller()->setSV;
    mfc->findChild<QLineEdit *>("NewSetPoint")->setText("12");
    mfc->findChild<QPushButton *>("UpdateSetPoint")->click();
    QCOMPARE(mfc->controller()->setSV, setSV);
    QLineEdit *purge = mfc->findChild<QLineEdit *>("Purge");
    purge->setText("3");
    emit purge->editingFinished();
    QCOMPARE(mfc->controller()->purgeMag, 1.0);
    QCOMPARE(purge->text(), QString("1"));
    body->findChild<QPushButton *>("StopAll")->click();
    QCOMPARE(v1->isOn(), wasOpen);
    QCOMPARE(dataLogLines(), logged);
    QCOMPARE(messageLogLines("Not sent").mid(notSentBefore),
             QStringList({QString("Not sent (no link): %1 [Ar L1]").arg(wasOpen ? "Close" : "Open"),
                          "Not sent (no link): Set [MFC1] to 12",
                          "Not sent (no link): Purge magnification of [MFC1] to 3",
                          "Not sent (no link): Stop All"}));
    for (Device *n : body->plantModel()->devices())
        if (n->type != Node)
            QVERIFY2(!n->isShownLive(), qPrintable(n->dispName));
    QVERIFY(body->isVisible());
}

void TestServerLoss::serverNotThereAtStart()
{
    const quint16 port = unusedLoopbackPort();
    QVERIFY(loadPlantConfig(port));
    body = new Body;
    QCOMPARE(status(), QString("connecting to 127.0.0.1:%1").arg(port));
    checkActionsRefused();
    QTRY_VERIFY_WITH_TIMEOUT(status().startsWith("disconnected, next attempt in "), 5000);
    checkActionsRefused();
}

void TestServerLoss::serverSilentAtStart()
{
    // Accepts the connection and never sends a challenge.
    ScriptedServer server(false);
    QVERIFY(loadPlantConfig(server.port()));
    body = new Body;
    QVERIFY(server.waitForPanel());
    // Nothing, not even a device line, may reach the server before its verdict.
    checkActionsRefused();
    QCOMPARE(status(), QString("connecting to 127.0.0.1:%1").arg(server.port()));
    QVERIFY(server.linesStarting("").isEmpty());
    server.dropPanel();
    QTRY_VERIFY_WITH_TIMEOUT(status().startsWith("disconnected, next attempt in "), 5000);
}

void TestServerLoss::serverGoesAway_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("server ends") << "terminate";
    QTest::newRow("server killed") << "kill";
}

void TestServerLoss::serverGoesAway()
{
    QFETCH(QString, how);
    PlantRig rig;
    QVERIFY(startLinkedPanel(rig));
    KavixServerProcess &server = rig.server;
    TestNode &vb1 = *rig.nodes["vb1"];
    const QString at = QString("127.0.0.1:%1").arg(server.port());
    QTRY_COMPARE_WITH_TIMEOUT(status(), "connected to " + at + " as Plumvane", 5000);
    vb1.send("vb1>Plumvane.1 @IsOn ch1 1");
    QTRY_VERIFY_WITH_TIMEOUT(body->plant().at(0)->isOn(), 5000);

    if (how == "kill")
        server.kill();
    else
        server.stop();
    QTRY_VERIFY_WITH_TIMEOUT(status().startsWith("disconnected, next attempt in "), 5000);
    QCOMPARE(messageLogLines("Link lost").size(), 1);
    QVERIFY(messageLogLines("Link lost").contains("Link lost: " + at));
    checkActionsRefused();
    // A device's own lines for the lost link go nowhere.
    static_cast<aMFC *>(body->plant().at(6))->controller()->updateSetPoint();
    QVERIFY(!body->link()->socket() || body->link()->socket()->bytesToWrite() == 0);
}

void TestServerLoss::serverFreezesAndResumes()
{
    PlantRig rig;
    QVERIFY(startLinkedPanel(rig));
    KavixServerProcess &server = rig.server;
    TestNode &vb1 = *rig.nodes["vb1"];
    TestNode &term1 = *rig.nodes["term1"];
    QTRY_VERIFY_WITH_TIMEOUT(status().startsWith("connected to"), 5000);
    QVERIFY(!vb1.waitForLineStarting("Plumvane.6>vb1 IsOn").isEmpty());
    vb1.clearLines();

    // The connection stays open, so the panel cannot tell; it must not wait.
    server.freeze();
    checkPanelWorks();
    server.thaw();
    // What the panel sent meanwhile arrives, and requests are answered again.
    QCOMPARE(term1.ask("term1>Plumvane.SRC GetGas"), QString("Plumvane.SRC>term1 @GetGas 0 Ar"));
    QVERIFY(vb1.lines().contains("Plumvane.1>vb1 ChOn ch1"));
    QVERIFY(vb1.lines().contains("Plumvane.6>vb1 ChOn ch6"));
}

QTEST_MAIN(TestServerLoss)
#include "tst_serverloss.moc"
