/*
 * Drives the whole panel: a Body built from the demo configuration talks over its link to a
 * separate process that simulates the devices. init() makes the rig, then startPanel() loads the
 * configuration, starts the simulator and waits for the link, in that order. The tests act through
 * the sequence control, through widgets found by object name or through requests from a node, and
 * check the plant model, the message log and the simulator's output. Effects that take time are
 * polled for with a limit.
 */
#include <QtTest>

#include <memory>

#include <QLineEdit>
#include <QPushButton>

#include "devices/amfc.h"
#include "messagelog.h"
#include "plant/controllerdevice.h"
#include "plant/valvedevice.h"
#include "procedures/dosecontrol.h"
#include "plantconfig.h"
#include "plant/plant.h"
#include "plantrig.h"
#include "testnode.h"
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

// Procedures in the demo panel against the simulated devices: a sequence
// passes on a tight line and aborts, making the plant safe, when the chamber
// valve leaks; a controller's panel ramps, doses and resets its total.
class TestSequenceDevices : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void leakCheck_data();
    void leakCheck();
    void panelRampDoseAndReset();
    void requestsAtAChannel();

private:
    Body *startPanel(const QStringList &faults);

    // Owned: made in init() and deleted in cleanup(). It also keeps the Body made by startPanel(),
    // so tests do not delete the pointer they get.
    PlantRig *rig = nullptr;
    std::unique_ptr<ToolProcess> devices;
};

void TestSequenceDevices::init()
{
    rig = new PlantRig;
    QVERIFY(rig->start({"vb1", "mfcs", "sensors", "term1"}));
}

void TestSequenceDevices::cleanup()
{
    // The simulator goes first, while the rig whose port, keys and working directory it was
    // started with still exists.
    devices.reset();
    delete rig;
    rig = nullptr;
}

// Returns only once the panel is linked, so tests can act at once. A stage that fails or runs out
// of time gives nullptr, which each test checks with QVERIFY before it goes on.
Body *TestSequenceDevices::startPanel(const QStringList &faults)
{
    if (!loadPlantConfig(rig->port(), false,
                         QStringLiteral("INCLUDE %1/examples/demo/Plumvane.cfg\n"
                                        "KAVIX_PORT %2\nKAVIX_RECONNECT 0.2\n")
                             .arg(PLUMVANE_SOURCE_DIR)
                             .arg(rig->port())))
        return nullptr;
    // Noise is 0 so that flows settle on exact values, as in the expected "flow 50". The fault
    // options of the test row are added at the end. The panel is built only after the ready line
    // has been seen.
    devices = std::make_unique<ToolProcess>();
    if (!devices->start(KAVIX_DEVICES_PATH,
                        QStringList{"-c", "run.cfg", "--keys", rig->keysDir(), "--lag-ms", "100",
                                    "--noise", "0", "--tick-ms", "40"} +
                            faults,
                        rig->dir.path()) ||
        !devices->waitForLine(QRegularExpression("ready: \\d+ node\\(s\\)"), 10000).hasMatch())
        return nullptr;
    Body *body = rig->body = new Body;
    if (!QTest::qWaitFor([body] { return body->link()->isLinked(); }, 5000))
        return nullptr;
    return body;
}

void TestSequenceDevices::leakCheck_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("end");
    // Both rows run the same text. CHECK_NO_FLOW is its sixth line, counted from 1, hence "step 6"
    // where the valve leaks: the flow is still at the 50 set in step 3 although step 5 closed the
    // chamber valve.
    QTest::newRow("tight") << QStringList() << "Sequence finished: leak.seq";
    QTest::newRow("chamber valve leaks") << QStringList{"--fault", "leak:vb1.5"}
                                         << "Sequence aborted: leak.seq at step 6: failed: flow 50";
}

void TestSequenceDevices::leakCheck()
{
    QFETCH(QStringList, faults);
    QFETCH(QString, end);
    Body *body = startPanel(faults);
    QVERIFY(body);
    QFile file(rig->dir.filePath("leak.seq"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(leakCheckText);
    // Closed before loading, since text still in the write buffer would not be seen by the reader.
    file.close();
    SequenceControl *control = body->sequences();
    const QList<SequenceProblem> problems = control->load(file.fileName());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.value(0).toString()));
    QString why;
    QVERIFY2(control->run("alice", OperatorAction::Panel, &why), qPrintable(why));
    // Waits until the control is idle, whether the sequence finished or aborted; which of the two
    // it was is told by the log line compared next.
    QTRY_VERIFY_WITH_TIMEOUT(!control->isBusy(), 30000);
    QVERIFY2(messageLogLines("Sequence").contains(end),
             qPrintable(messageLogLines("Sequence").join('\n') + '\n' + devices->output()));
    // Through the action service, as the operator's own buttons.
    QVERIFY(messageLogLines().contains("Operator: Open [Ar Ar-Line]"));
    // Either way the line ends closed and at 0.
    QTRY_COMPARE_WITH_TIMEOUT(body->plantModel()->status(0).on, false, 5000);
    // Indexes follow the demo configuration: 0 is the chamber valve, 1 the Ar line valve and 5
    // MFC-Ar. In the leaking row steps 7 and 8 are not reached, so it is the abort that has to
    // close the line and set 0.
    QVERIFY(!body->plantModel()->status(1).on);
    QCOMPARE(body->plantModel()->status(5).setPoint, 0.0);
    // The simulator's own output shows that the closing command got as far as the device, and not
    // just into the panel's model.
    QTRY_VERIFY_WITH_TIMEOUT(devices->output().contains("vb1 ChOff 1 from Plumvane"), 5000);
}

void TestSequenceDevices::panelRampDoseAndReset()
{
    Body *body = startPanel({});
    QVERIFY(body);
    // Looks up a controller's panel by its display name, passing over views of other kinds. Gives
    // nullptr if there is none.
    const auto panelOf = [body](const QString &name) -> aMFC * {
        for (aNode *view : body->plant())
            if (auto *mfc = qobject_cast<aMFC *>(view); mfc && mfc->controller()->dispName == name)
                return mfc;
        return nullptr;
    };
    aMFC *panel = panelOf("MFC-Ar");
    QVERIFY(panel);
    int mfc = panel->controller()->index();
    // The chamber valve open, so that the gas has a way out.
    auto *chamber = qobject_cast<ValveDevice *>(body->plantModel()->device(0));
    QVERIFY(chamber);
    chamber->vOpen(true);
    auto *ar = qobject_cast<ValveDevice *>(body->plantModel()->device(1));
    ar->vOpen(true);

    panel->findChild<QLineEdit *>("RampSeconds")->setText("1");
    panel->findChild<QLineEdit *>("NewSetPoint")->setText("50");
    // click() runs the handler before it returns, so the journal line can be checked without
    // waiting.
    panel->findChild<QPushButton *>("UpdateSetPoint")->click();
    QVERIFY(messageLogLines().contains("Operator: Ramp [MFC-Ar] to 50 in 1 s"));
    // Right after the click the set point must still be below 50: it has to climb there and not
    // jump.
    QVERIFY(body->plantModel()->status(mfc).setPoint < 50);
    QTRY_COMPARE_WITH_TIMEOUT(body->plantModel()->status(mfc).setPoint, 50.0, 5000);
    // The ramp is journaled once as a ramp. Its arrival at 50 must not appear as an operator's own
    // Set.
    QVERIFY(!messageLogLines().contains("Operator: Set [MFC-Ar] to 50"));

    // N2 closed: the dose opens it, flows 0.01 sl at 200 sccm, and closes it again.
    panel = panelOf("MFC-N2");
    mfc = panel->controller()->index();
    const int n2 = 2;
    QVERIFY(!body->plantModel()->status(n2).on);
    panel->findChild<QLineEdit *>("DoseAmount")->setText("0.01");
    panel->findChild<QLineEdit *>("DoseFlow")->setText("200");
    panel->findChild<QPushButton *>("Dose")->click();
    QVERIFY(messageLogLines().contains("Operator: Dose [MFC-N2] 0.01 at 200"));
    QVERIFY(body->plantModel()->status(n2).on);
    // 0.01 sl is 10 scc, which at 200 sccm takes 0.05 minutes or 3 seconds, so 15 seconds leave
    // ample room for lag.
    QTRY_VERIFY_WITH_TIMEOUT(!messageLogLines("Dose [MFC-N2]: ").isEmpty(), 15000);
    // Only the start is compared, so a delivered amount with further digits, such as 0.0102, also
    // passes.
    QVERIFY2(messageLogLines("Dose [MFC-N2]: ")
                 .first()
                 .startsWith("Dose [MFC-N2]: 0.01 at 200 -> delivered 0.01"),
             qPrintable(messageLogLines("Dose").join('\n')));
    QTRY_VERIFY_WITH_TIMEOUT(!body->plantModel()->status(n2).on, 5000);
    QCOMPARE(body->plantModel()->status(mfc).setPoint, 0.0);

    // The dose has just added to the total, so the reset below has something to clear.
    QVERIFY(panel->findChild<QLineEdit *>("Total")->text().toDouble() > 0);
    panel->findChild<QPushButton *>("ResetTotal")->click();
    QVERIFY(messageLogLines().contains("Operator: Reset total [MFC-N2]"));
    QCOMPARE(panel->findChild<QLineEdit *>("Total")->text(), QString("0.000"));
}

void TestSequenceDevices::requestsAtAChannel()
{
    Body *body = startPanel({});
    QVERIFY(body);
    QVERIFY(rig->startNode("term1"));
    QVERIFY(QDir(rig->dir.path()).mkdir("sequences"));
    // The test gives the control no folder. Running the file by its bare name shows that the panel
    // looks in "sequences" under the rig's directory.
    QFile file(rig->dir.filePath("sequences/short.seq"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("OPEN \"Mix Chamber\"\nMESSAGE open\n");
    file.close();
    // Sends a request as term1 to channel CH1 and returns the whole reply line, including the
    // sender and receiver at its start.
    const auto ask = [this](const QString &request) {
        return rig->nodes["term1"]->ask("term1>Plumvane.CH1 " + request);
    };
    const QString from = "Plumvane.CH1>term1 ";

    QCOMPARE(ask("RunSequence ../short.seq"), from + "Er:not a sequence name: ../short.seq");
    QCOMPARE(ask("RunSequence short"), from + "Ok: short.seq");
    QTRY_VERIFY_WITH_TIMEOUT(!body->sequences()->isBusy(), 5000);
    QVERIFY(messageLogLines().contains("Sequence started: short.seq by term1"));
    QVERIFY(messageLogLines().contains("Sequence finished: short.seq"));

    // The reply comes at once with the target, while the ramp goes on. The malformed request after
    // it must not disturb that ramp, which still has to reach 40 below.
    QCOMPARE(ask("SetGasRamp Ar 40 1"), from + "Ok: 40");
    QCOMPARE(ask("SetGasRamp Ar x 1"),
             from + "Er:SetGasRamp GAS FLOW SECONDS, numbers of 0 or more");
    const int mfcAr = 5;
    QTRY_COMPARE_WITH_TIMEOUT(body->plantModel()->status(mfcAr).setPoint, 40.0, 5000);
    // The condition is evaluated again on each poll, so this sends a new GetTotal until the reply
    // starts with the MFC-Ar entry.
    QTRY_VERIFY_WITH_TIMEOUT(ask("GetTotal").startsWith(from + "@GetTotal [MFC-Ar,Ar,"), 5000);

    // The request names the gas, not the controller; the log line shows that N2 led to MFC-N2.
    QCOMPARE(ask("DoseGas N2 0.01 200"), from + "Ok: 0.01 at 200");
    QTRY_VERIFY_WITH_TIMEOUT(!messageLogLines("Dose [MFC-N2]: ").isEmpty(), 15000);
    QVERIFY(messageLogLines("Dose [MFC-N2]: ")
                .first()
                .startsWith("Dose [MFC-N2]: 0.01 at 200 -> delivered 0.01"));
    // Journaled as the other requests are (the first of a second, as they are).
    QVERIFY(messageLogLines().contains(
        "Request from term1 to CH1: RunSequence ../short.seq -> Er:not a sequence name: "
        "../short.seq"));
}

QTEST_MAIN(TestSequenceDevices)
#include "tst_sequencedevices.moc"
