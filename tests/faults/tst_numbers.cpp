/*
 * Sends unusable numbers as commands from term1 and types them into the fields of MFC2, then
 * checks the refusal text, the unchanged values and that the device nodes received nothing. The
 * rig and the Body are made once and shared by all tests, so a test that changes the plant has to
 * put it back. The lines of a node are cleared before each attempt, as any line found afterwards
 * counts as a command sent.
 */
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

#include "devices/amfc.h"
#include "link/kavix.h"
#include "plant/controllerdevice.h"
#include "plant/plant.h"
#include "plantconfig.h"
#include "plantrig.h"
#include "testnode.h"
#include "window/body.h"

// Numbers from other nodes and from the panel's fields are taken only when
// the whole word is a finite decimal number, and a set point only up to the
// controller's full scale.
class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void badNumbersChangeNothing_data();
    void badNumbersChangeNothing();
    void fullScale();
    void panelFields_data();
    void panelFields();

private:
    QString ask(const QString &request) { return rig->nodes["term1"]->ask("term1>" + request); }
    QStringList states() const;
    // The cast is unchecked: index 7 of the plant has to be an aMFC.
    aMFC *mfc2() const { return static_cast<aMFC *>(body->plant().at(7)); }

    PlantRig *rig = nullptr;
    Body *body = nullptr;
};

void TestNumbers::initTestCase()
{
    rig = new PlantRig;
    QVERIFY(rig->start({"vb1", "mfc1", "mfcs", "term1"}));
    for (const char *node : {"vb1", "mfc1", "mfcs", "term1"})
        QVERIFY(rig->startNode(node));
    // The limit of 40 for MFC1 is what fullScale() expects; MFC2 gets none, which panelFields()
    // relies on.
    QVERIFY(loadPlantConfig(rig->port(), true, "DEVICE_POLL 0\nMAX_FLOW MFC1 40\n"));
    body = rig->body = new Body;
    QVERIFY(QTest::qWaitFor([this] { return body->link()->isLinked(); }, 5000));
    // The start-up queries have to be over before the first test, or a late one would look like a
    // command sent for a bad number. Hence the wait for these two and a little longer for
    // stragglers.
    QVERIFY(!rig->nodes["vb1"]->waitForLineStarting("Plumvane.6>vb1 IsOn ch6").isEmpty());
    QVERIFY(
        !rig->nodes["mfcs"]->waitForLineStarting("Plumvane.3>mfcs.b GetSettingValue").isEmpty());
    QTest::qWait(200);
}

void TestNumbers::cleanupTestCase()
{
    delete rig;
}

QStringList TestNumbers::states() const
{
    QStringList texts;
    for (const Device *device : body->plantModel()->devices())
        texts << device->statText();
    return texts;
}

void TestNumbers::badNumbersChangeNothing_data()
{
    QTest::addColumn<QString>("word");
    // Several of these start with a valid number, such as 20abc, 1e and 1..2, and would pass if
    // only the beginning were read. 1e-320 is well formed but below the smallest normal double,
    // about 2.2e-308.
    for (const char *word : {"inf", "-inf", "nan", "2^63", "0x10", "1,5", "20abc", "1e-320", "-5x",
                             "+", ".", "1e", "1..2"})
        QTest::newRow(word) << QString::fromUtf8(word);
}

// Nothing is sent to any device, nothing changes, and the answer names the word.
void TestNumbers::badNumbersChangeNothing()
{
    QFETCH(QString, word);
    const QStringList before = states();
    rig->nodes["vb1"]->clearLines();
    rig->nodes["mfcs"]->clearLines();
    QCOMPARE(ask("Plumvane.CH1 SetGas Ar " + word),
             "Plumvane.CH1>term1 Er:bad number [" + word + "]");
    QCOMPARE(ask("Plumvane.CH1 SetPurge " + word),
             "Plumvane.CH1>term1 Er:bad number [" + word + "]");
    QCOMPARE(states(), before);
    // Gives a command sent by mistake time to arrive; checked at once, the lists could be empty
    // merely because it was still on its way.
    QTest::qWait(50);
    QVERIFY2(rig->nodes["vb1"]->lines().isEmpty(),
             qPrintable(rig->nodes["vb1"]->lines().join('|')));
    QVERIFY2(rig->nodes["mfcs"]->lines().isEmpty(),
             qPrintable(rig->nodes["mfcs"]->lines().join('|')));
}

void TestNumbers::fullScale()
{
    const QStringList before = states();
    // All three are proper finite numbers, so they must fail on the range and not as bad numbers.
    // The last is 2^63, one more than a signed 64-bit integer holds.
    for (const char *word : {"40.5", "1e308", "9223372036854775808"})
        QCOMPARE(ask(QString("Plumvane.CH1 SetGas N2 ") + word),
                 QString("Plumvane.CH1>term1 Er:the flow exceeds the full scale [40]"));
    QCOMPARE(ask("Plumvane.CH1 SetGas N2 -5"),
             QString("Plumvane.CH1>term1 Er:the flow must not be negative"));
    QCOMPARE(states(), before);
    // The limit itself is allowed. The flow then goes back to 0 for the tests that follow on the
    // same plant.
    QCOMPARE(ask("Plumvane.CH1 SetGas N2 40"), QString("Plumvane.CH1>term1 Ok: 40"));
    QCOMPARE(ask("Plumvane.CH1 SetGas N2 0"), QString("Plumvane.CH1>term1 Ok: 0"));
}

void TestNumbers::panelFields_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("20abc") << "20abc"
                           << "MFC2: bad number [20abc], not applied";
    QTest::newRow("nan") << "nan"
                         << "MFC2: bad number [nan], not applied";
    QTest::newRow("1,5") << "1,5"
                         << "MFC2: bad number [1,5], not applied";
    // Without MAX_FLOW, what its factors allow.
    QTest::newRow("above") << "3e9"
                           << "MFC2: the flow exceeds the full scale [2.14748e+09], not applied";
}

// Refused as the fields' refusals are shown: in the status bar, the field
// back to what is in force, nothing sent.
void TestNumbers::panelFields()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    ControllerDevice *mfc = mfc2()->controller();
    // The spy has to exist before the click, or the refusal would go uncounted.
    QSignalSpy refused(mfc, &ControllerDevice::inputRefused);
    const double setSV = mfc->setSV;
    rig->nodes["mfcs"]->clearLines();
    mfc2()->findChild<QLineEdit *>("NewSetPoint")->setText(typed);
    mfc2()->findChild<QPushButton *>("UpdateSetPoint")->click();
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.at(0).at(0).toString(), message);
    QCOMPARE(mfc->setSV, setSV);
    // The full-scale row concerns the set point alone, so only malformed words are tried in the
    // purge field as well.
    if (!message.contains("full scale")) {
        QLineEdit *purge = mfc2()->findChild<QLineEdit *>("Purge");
        purge->setText(typed);
        // setText() does not emit editingFinished, so the test does it in place of a user leaving
        // the field.
        emit purge->editingFinished();
        QCOMPARE(refused.size(), 2);
        QCOMPARE(refused.at(1).at(0).toString(), message);
        // The factor in force is still 1, and the field shows it again instead of the typed word.
        QCOMPARE(mfc->purgeMag, 1.0);
        QCOMPARE(purge->text(), QString("1"));
    }
    QTest::qWait(50);
    QVERIFY(rig->nodes["mfcs"]->lines().isEmpty());
}

QTEST_MAIN(TestNumbers)
#include "tst_numbers.moc"
