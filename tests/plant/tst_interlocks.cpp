/*
 * Checks the interlock rule on its own and then through a valve. Groups of flow conditions are
 * alternatives: one group that holds in full allows the action, and the groups are tried in order
 * up to that one. The first test calls interlocksAllow directly and compares its verdict, log
 * lines and refusal text; the second drives a ValveDevice and sees which of its two group lists
 * each action obeys. Both read the outcome back from log.log in the current directory, so the
 * working directory is moved to a temporary one first and the log is removed before each data row.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "plant/controllerdevice.h"
#include "plant/valvedevice.h"
#include "plant/cond.h"
#include "plant/interlocks.h"
#include "testplant.h"

namespace {

// The message log without its time stamps.
QStringList logLines()
{
    QFile file(QStringLiteral("log.log"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        // Drops the line feed that readLine keeps; a last line without one would lose a real
        // character here.
        line.chop(1);
        // The literal serves only for its length: 20 characters of stamp and separator are cut
        // from the front.
        lines << line.mid(QStringLiteral("yyMMdd hhmmss.zzz : ").size());
    }
    return lines;
}

} // namespace

class TestInterlocks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void groups_data();
    void groups();
    void valveObeysGroups_data();
    void valveObeysGroups();

private:
    QTemporaryDir workDir;
};

void TestInterlocks::initTestCase()
{
    QVERIFY(workDir.isValid());
    QVERIFY(QDir::setCurrent(workDir.path()));
}

void TestInterlocks::init()
{
    // init runs before each data row, so the line counts and lists below hold only what that row
    // wrote.
    QFile::remove(QStringLiteral("log.log"));
}

// G1 = [A flowing], G2 = [B not flowing, C flowing]; A a valve, B a node, C a controller.
void TestInterlocks::groups_data()
{
    QTest::addColumn<bool>("opening");
    QTest::addColumn<QList<bool>>("on");
    QTest::addColumn<int>("groupCount");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("refusal");
    // The number after the colon is the state the condition asks for, not the present one: the
    // same g1 text is expected whether A flows or not.
    const QString g1 = "[Valve Ar LA]:[1], ";
    const QString g2 = "[Node N2]:[0], [MFC MC]:[1], ";
    const QString open = "Valv [Ar LV] : checking a condition to Open [%1] : is [%2]";
    const QString close = "Valv [Ar LV] : checking a condition to Close [%1] : is [%2]";
    // B is off and C is on, so the second group would hold too, yet only g1 is expected in the
    // log: checking stops at the first group that holds.
    QTest::newRow("A flowing") << true << QList<bool>{true, false, true} << 2 << true
                               << QStringList{open.arg(g1, "1")} << "";
    QTest::newRow("B not, C flowing") << true << QList<bool>{false, false, true} << 2 << true
                                      << QStringList{open.arg(g1, "0"), open.arg(g2, "1")} << "";
    QTest::newRow("none holds, closing")
        << false << QList<bool>{false, true, true} << 2 << false
        << QStringList{close.arg(g1, "0"), close.arg(g2, "0")}
        << "A condition 'flowing gas through the valve [Valve Ar LA]' is not fulfilled.  "
           "A condition 'not flowing gas through the valve [Node N2] and flowing gas through the "
           "valve [MFC MC]' is not fulfilled.  ";
    QTest::newRow("no groups") << true << QList<bool>{false, false, false} << 0 << true
                               << QStringList{} << "";
    // -1 stands for one group without conditions, which holds and is logged with an empty list,
    // whereas no groups at all logs nothing.
    QTest::newRow("empty group") << true << QList<bool>{false, false, false} << -1 << true
                                 << QStringList{open.arg("", "1")} << "";
}

void TestInterlocks::groups()
{
    QFETCH(bool, opening);
    QFETCH(QList<bool>, on);
    QFETCH(int, groupCount);
    TestPlant plant;
    Device *a = plant.valve("1", "Ar", "LA");
    Device *b = plant.node("2", "Ar");
    Device *c = plant.mfc("3", "MC");
    a->stat = on.at(0);
    b->stat = on.at(1);
    c->stat = on.at(2);
    Cond aFlowing(a, true), bNotFlowing(b, false), cFlowing(c, true);
    // The groups keep addresses of the local conditions, so these must live until interlocksAllow
    // has returned.
    const QList<CondGroup> all{{&aFlowing}, {&bNotFlowing, &cFlowing}};
    const QList<CondGroup> groups = groupCount < 0 ? QList<CondGroup>{{}} : all.mid(0, groupCount);
    // A refusal must replace this text; if the function appended to it, the comparison below would
    // fail.
    QString refusal = "stale";
    QFETCH(bool, allowed);
    QCOMPARE(interlocksAllow("Ar LV", groups, opening, refusal), allowed);
    QTEST(logLines(), "log");
    // An allowed action has no use for the text.
    if (!allowed)
        QTEST(refusal, "refusal");
}

// The valve consults the open groups before opening and the close groups before closing.
void TestInterlocks::valveObeysGroups_data()
{
    QTest::addColumn<bool>("guardOpen");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("closed");
    QTest::newRow("open guarded") << true << false << true;
    QTest::newRow("close guarded") << false << true << false;
}

void TestInterlocks::valveObeysGroups()
{
    QFETCH(bool, guardOpen);
    TestPlant plant;
    ValveDevice *v = plant.valve("1", "Ar", "LV");
    Device *off = plant.node("2", "Ar");
    // The only condition wants this node flowing, so the guarded action is refused in either row.
    off->stat = false;
    Cond offFlowing(off, true);
    (guardOpen ? v->condToOpen : v->condToClose) << CondGroup{&offFlowing};
    v->vOpen(true);
    QTEST(v->isOn(), "opened");
    QCOMPARE(v->lastActionAllowed(), !guardOpen);
    // Sets the state directly, so closing starts from an open valve even in the row where opening
    // was refused.
    v->stat = true;
    v->vClose();
    QTEST(!v->isOn(), "closed");
    QCOMPARE(v->lastActionAllowed(), guardOpen);
    // Only the guarded action had a group to check; the other one has an empty list and logs
    // nothing.
    QCOMPARE(logLines().size(), 1);
}

QTEST_GUILESS_MAIN(TestInterlocks)
#include "tst_interlocks.moc"
