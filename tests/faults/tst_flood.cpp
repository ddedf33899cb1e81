/*
 * Drives a panel through the server with term1 as the client and checks that answers stay
 * complete, ordered and prompt under load. One test sends 10000 status requests and watches
 * whether the canvas is painted in between; the other repeats gas commands while the device nodes
 * are absent or silent. Each data row gets a new rig from init, and startPanel must then bring up
 * the nodes and the Body before anything is asked.
 */
#include <QtTest>

#include <QMessageBox>
#include <QTcpSocket>

#include "devices/anode.h"
#include "diagram/gview.h"
#include "paintcounter.h"
#include "plantrig.h"
#include "link/kavix.h"
#include "plantconfig.h"
#include "testnode.h"
#include "window/body.h"

namespace {

// The number in %1 comes back from the sender's name, so each answer can be matched to its
// request. The text is compared whole, double space included, and holds only while all valves are
// closed and both flows are 0.
const QString channelStat = "Plumvane.CH1>term1.%1 @Stat V[Ar L1,Close] V[N2 L2,Close] "
                            "M[MFC1,0,0] V[Ar L3,Close] M[MFC2,0,0]  V[Mix Out,Close]";

} // namespace

// Many requests at once, and device nodes that never answer, through a real
// kavix-server.
class TestFlood : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyRequestAnsweredWhileRepainting();
    void devicesThatNeverAnswer_data();
    void devicesThatNeverAnswer();

private:
    void startPanel(const QStringList &deviceNodes);

    PlantRig *rig = nullptr;
};

void TestFlood::init()
{
    rig = new PlantRig;
    QVERIFY(rig->start({"vb1", "mfc1", "mfcs", "term1"}));
}

void TestFlood::cleanup()
{
    delete rig;
    rig = nullptr;
}

// A failed QVERIFY in here leaves only this helper, so callers have to check currentTestFailed()
// before they go on.
void TestFlood::startPanel(const QStringList &deviceNodes)
{
    for (const QString &name : deviceNodes + QStringList{"term1"})
        QVERIFY(rig->startNode(name));
    QVERIFY(loadPlantConfig(rig->port()));
    rig->body = new Body;
    // Linked once it answers; a request sent before that is dropped by the server.
    QVERIFY(QTest::qWaitFor(
        [this] { return !rig->nodes["term1"]->ask("term1>Plumvane Stat", 200).isEmpty(); }, 10000));
}

void TestFlood::everyRequestAnsweredWhileRepainting()
{
    startPanel({"vb1", "mfc1", "mfcs"});
    QVERIFY(!QTest::currentTestFailed());
    PaintCounter counter;
    rig->body->canvas()->installEventFilter(&counter);
    int handled = 0;
    // Both start at -1, so the final comparison also fails if the last request is never seen.
    int paintsAtFirst = -1;
    int paintsAtLast = -1;
    const int count = 10000;
    // With the local counter as context, the connection ends when the test returns, and the lambda
    // cannot outlive the variables it refers to.
    connect(rig->body->link(), &Kavix::askStat, &counter, [&] {
        ++handled;
        if (handled == 1) {
            paintsAtFirst = counter.paints;
            // This only schedules a paint. The count can grow before the last request only if the
            // panel gets back to its event loop in between.
            rig->body->canvas()->update();
        } else if (handled == count) {
            paintsAtLast = counter.paints;
        }
    });
    TestNode *client = rig->nodes["term1"];
    // Drops what the start-up questions left behind, so that line i - 1 belongs to request i.
    client->clearLines();
    for (int i = 1; i <= count; ++i)
        client->send(QString("term1.%1>Plumvane.CH1 Stat").arg(i));
    QVERIFY(QTest::qWaitFor([&] { return client->lines().size() >= count; }, 120000));
    for (int i = 1; i <= count; ++i)
        QCOMPARE(client->lines().at(i - 1), channelStat.arg(i));
    // The repaint asked for at the first request came before the last one.
    QVERIFY2(paintsAtLast > paintsAtFirst,
             qPrintable(QString("%1 paints at the first, %2 at the last request")
                            .arg(paintsAtFirst)
                            .arg(paintsAtLast)));
}

void TestFlood::devicesThatNeverAnswer_data()
{
    QTest::addColumn<QStringList>("deviceNodes");
    QTest::newRow("device nodes absent") << QStringList();
    QTest::newRow("device nodes silent") << QStringList{"vb1", "mfc1", "mfcs"};
}

void TestFlood::devicesThatNeverAnswer()
{
    QFETCH(QStringList, deviceNodes);
    startPanel(deviceNodes);
    QVERIFY(!QTest::currentTestFailed());
    TestNode *client = rig->nodes["term1"];
    const qsizetype windows = QApplication::topLevelWidgets().size();
    // Answers come at once, whatever the devices do; refusals reuse one box.
    for (int i = 0; i < 20; ++i) {
        QCOMPARE(client->ask("term1>Plumvane.CH1 SetGas Ar 20"),
                 QString("Plumvane.CH1>term1 Ok: 20"));
        // Back to 0, so that no gas flows when CH2 asks for O2 and each round starts alike.
        QCOMPARE(client->ask("term1>Plumvane.CH1 SetGas Ar 0"),
                 QString("Plumvane.CH1>term1 Ok: 0"));
        // Valve 6 opens only while gas flows through valve 1.
        QCOMPARE(client->ask("term1>Plumvane.CH2 SetGas O2 5"),
                 QString("Plumvane.CH2>term1 Er:the valve [O2 L6] refused"));
    }
    // Twenty refusals may add one window at most; a box for each would add twenty.
    QVERIFY(QApplication::topLevelWidgets().size() <= windows + 1);
    // Writing is asynchronous, so the commands for the devices get time to leave the socket's
    // buffer.
    QTRY_COMPARE_WITH_TIMEOUT(rig->body->link()->socket()->bytesToWrite(), qint64(0), 5000);
    QCOMPARE(rig->body->link()->socket()->bytesAvailable(), qint64(0));
    QVERIFY(rig->body->isVisible());
}

QTEST_MAIN(TestFlood)
#include "tst_flood.moc"
