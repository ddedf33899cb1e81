#include <QtTest>

#include <QPushButton>

#include "devices/anode.h"
#include "devices/avalve.h"
#include "link/kavix.h"
#include "plant/valvedevice.h"
#include "plantconfig.h"
#include "plantrig.h"
#include "testnode.h"
#include "window/alarmmodel.h"
#include "window/body.h"

// A valve command is shown done only once the valve block's state confirms
// it; an absent or silent valve block is found out, and asked again.
class TestConfirm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void absentNodeIsAskedAgainOnJoin();
    void silentNodeLeavesCommandUnconfirmed();
    void timedCloseRetriedUntilConfirmed();

private:
    bool startPanel(const QStringList &nodes, const QString &settings);
    aValve *valve(int index) const { return static_cast<aValve *>(body->plant().at(index)); }
    bool hatched(int index) const;

    PlantRig *rig = nullptr;
    Body *body = nullptr;
};

void TestConfirm::init()
{
    rig = new PlantRig;
}

void TestConfirm::cleanup()
{
    delete rig;
    rig = nullptr;
    body = nullptr;
}

bool TestConfirm::startPanel(const QStringList &nodes, const QString &settings)
{
    if (!rig->start({"vb1", "term1"}))
        return false;
    for (const QString &node : nodes)
        if (!rig->startNode(node))
            return false;
    if (!loadPlantConfig(rig->port(), true, "DEVICE_POLL 0\n" + settings))
        return false;
    body = rig->body = new Body;
    return QTest::qWaitFor([this] { return body->link()->isLinked(); }, 5000);
}

bool TestConfirm::hatched(int index) const
{
    return !valve(index)->device()->isConfirmed() &&
           valve(index)->toolTip().startsWith("Not confirmed");
}

// The server answers the command with "not connected": not confirmed at once,
// and once the node joins, its state query shows what the valve really is.
void TestConfirm::absentNodeIsAskedAgainOnJoin()
{
    QVERIFY(startPanel({}, "CONFIRM_TIMEOUT 60\n"));
    aValve *v1 = valve(0);
    v1->findChild<QPushButton *>("B")->click();
    QVERIFY(v1->isOn());
    QTRY_VERIFY_WITH_TIMEOUT(hatched(0), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(body->alarmList()->isActive(v1), 5000);

    QVERIFY(rig->startNode("vb1"));
    TestNode *vb1 = rig->nodes["vb1"];
    QVERIFY(!vb1->waitForLineStarting("Plumvane.1>vb1 IsOn ch1").isEmpty());
    vb1->send("vb1>Plumvane.1 @IsOn ch1 0");
    QTRY_VERIFY_WITH_TIMEOUT(!v1->isOn(), 5000);
    // Shown as it is, and the command it never got is still not confirmed.
    QVERIFY(hatched(0));
    QVERIFY(body->alarmList()->isActive(v1));
}

// A valve block that takes the command but whose state never follows: asked
// half-way, then not confirmed; its later event confirms and clears the alarm.
void TestConfirm::silentNodeLeavesCommandUnconfirmed()
{
    QVERIFY(startPanel({"vb1"}, "CONFIRM_TIMEOUT 0.6\n"));
    TestNode *vb1 = rig->nodes["vb1"];
    aValve *v1 = valve(0);
    QVERIFY(!vb1->waitForLineStarting("Plumvane.1>vb1 IsOn ch1").isEmpty());
    vb1->clearLines();
    v1->findChild<QPushButton *>("B")->click();
    QVERIFY(!vb1->waitForLineStarting("Plumvane.1>vb1 ChOn ch1").isEmpty());
    QVERIFY(v1->device()->isConfirmed());
    QVERIFY(!vb1->waitForLineStarting("Plumvane.1>vb1 IsOn ch1").isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(hatched(0), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(body->alarmList()->isActive(v1), 5000);

    vb1->send("vb1>System _ChangedIsOn ch1 1");
    QTRY_VERIFY_WITH_TIMEOUT(v1->device()->isConfirmed(), 5000);
    QVERIFY(!v1->toolTip().startsWith("Not confirmed"));
    QTRY_VERIFY_WITH_TIMEOUT(!body->alarmList()->isActive(v1), 5000);
}

// A timed close that falls due while the valve block is away is sent again
// when it is back, until its state confirms the close.
void TestConfirm::timedCloseRetriedUntilConfirmed()
{
    QVERIFY(startPanel({}, "CONFIRM_TIMEOUT 60\nTIME_TO_CLOSE VALVE 1 0.01\n"));
    aValve *v1 = valve(0);
    v1->findChild<QPushButton *>("B")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!v1->isOn(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(hatched(0), 5000);

    QVERIFY(rig->startNode("vb1"));
    TestNode *vb1 = rig->nodes["vb1"];
    QVERIFY(!vb1->waitForLineStarting("Plumvane.1>vb1 ChOff ch1").isEmpty());
    vb1->send("vb1>Plumvane.1 @IsOn ch1 0");
    QTRY_VERIFY_WITH_TIMEOUT(v1->device()->isConfirmed(), 5000);
    // Confirmed: no more of it.
    vb1->clearLines();
    QTest::qWait(2500);
    QVERIFY(!vb1->lines().join('\n').contains("ChOff ch1"));
}

QTEST_MAIN(TestConfirm)
#include "tst_confirm.moc"
