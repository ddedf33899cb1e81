#include <QtTest>

#include <memory>

#include "messagelog.h"
#include "plantconfig.h"
#include "plant/plant.h"
#include "plantrig.h"
#include "procedures/sequencecontrol.h"
#include "link/kavix.h"
#include "toolprocess.h"
#include "window/body.h"

namespace {

// A leak check of the demo's Ar line against its closed chamber valve.
const char leakCheckText[] = "OPEN \"Ar Ar-Line\"\n"
                             "OPEN \"Mix Chamber\"\n"
                             "SET MFC-Ar 50\n"
                             "WAIT_FLOW MFC-Ar 45 55 20\n"
                             "CLOSE \"Mix Chamber\"\n"
                             "CHECK_NO_FLOW MFC-Ar 2 5\n"
                             "SET MFC-Ar 0\n"
                             "CLOSE \"Ar Ar-Line\"\n";

} // namespace

// A sequence in the demo panel against the simulated devices: it passes on a
// tight line and aborts, making the plant safe, when the chamber valve leaks.
class TestSequenceDevices : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void leakCheck_data();
    void leakCheck();

private:
    PlantRig *rig = nullptr;
    std::unique_ptr<ToolProcess> devices;
};

void TestSequenceDevices::init()
{
    rig = new PlantRig;
    QVERIFY(rig->start({"vb1", "mfcs"}));
}

void TestSequenceDevices::cleanup()
{
    devices.reset();
    delete rig;
    rig = nullptr;
}

void TestSequenceDevices::leakCheck_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("end");
    QTest::newRow("tight") << QStringList() << "Sequence finished: leak.seq";
    QTest::newRow("chamber valve leaks") << QStringList{"--fault", "leak:vb1.5"}
                                         << "Sequence aborted: leak.seq at step 6: failed: flow 50";
}

void TestSequenceDevices::leakCheck()
{
    QFETCH(QStringList, faults);
    QFETCH(QString, end);
    QVERIFY(loadPlantConfig(rig->port(), false,
                            QStringLiteral("INCLUDE %1/examples/demo/Plumvane.cfg\n"
                                           "KAVIX_PORT %2\nKAVIX_RECONNECT 0.2\n")
                                .arg(PLUMVANE_SOURCE_DIR)
                                .arg(rig->port())));
    devices = std::make_unique<ToolProcess>();
    QVERIFY(devices->start(KAVIX_DEVICES_PATH,
                           QStringList{"-c", "run.cfg", "--keys", rig->keysDir(), "--lag-ms", "100",
                                       "--noise", "0", "--tick-ms", "40"} +
                               faults,
                           rig->dir.path()));
    QVERIFY2(devices->waitForLine(QRegularExpression("ready: 2 node\\(s\\)"), 10000).hasMatch(),
             qPrintable(devices->output()));
    Body *body = rig->body = new Body;
    QTRY_VERIFY_WITH_TIMEOUT(body->link()->isLinked(), 5000);

    QFile file(rig->dir.filePath("leak.seq"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(leakCheckText);
    file.close();
    SequenceControl *control = body->sequences();
    const QList<SequenceProblem> problems = control->load(file.fileName());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.value(0).toString()));
    QString why;
    QVERIFY2(control->run("alice", OperatorAction::Panel, &why), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(!control->isBusy(), 30000);
    QVERIFY2(messageLogLines("Sequence").contains(end),
             qPrintable(messageLogLines("Sequence").join('\n') + '\n' + devices->output()));
    // Through the action service, as the operator's own buttons.
    QVERIFY(messageLogLines().contains("Operator: Open [Ar Ar-Line]"));
    // Either way the line ends closed and at 0.
    QTRY_COMPARE_WITH_TIMEOUT(body->plantModel()->status(0).on, false, 5000);
    QVERIFY(!body->plantModel()->status(1).on);
    QCOMPARE(body->plantModel()->status(5).setPoint, 0.0);
    QTRY_VERIFY_WITH_TIMEOUT(devices->output().contains("vb1 ChOff 1 from Plumvane"), 5000);
}

QTEST_MAIN(TestSequenceDevices)
#include "tst_sequencedevices.moc"
