/*
 * Runs a whole panel against a test server and checks which lines its message log gains. The rig,
 * the panel and the log are shared by all tests, so valve states carry over from one to the next.
 * Each test acts through buttons, fields, the diagram or a request from the node term1, then takes
 * the lines added since the last look with newLines and compares them. A test that needs a known
 * state sets it first and throws away the lines this made.
 */
#include <QtTest>

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include "app/logmessage.h"
#include "app/messagelog.h"
#include "devices/amfc.h"
#include "devices/avalve.h"
#include "diagram/gview.h"
#include "link/kavix.h"
#include "messagelog.h"
#include "plantconfig.h"
#include "plantrig.h"
#include "testnode.h"
#include "window/body.h"

namespace {

// Keeps lines that begin with an operator's action or a client's request, so interlock checks and
// other messages do not disturb the comparison.
QStringList operatorLines(const QStringList &lines)
{
    return lines.filter(QRegularExpression("^(Operator|Request from)"));
}

} // namespace

// Who did what: one message-log line per operator action and per request of
// another client that changes the plant.
class TestJournal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void operatorActions();
    void refusedValveAddsNothing();
    void remoteRequests_data();
    void remoteRequests();

private:
    void click(int device, const char *button);
    QStringList newLines();

    PlantRig rig;
    Body *body = nullptr;
    // How many lines of the log have been looked at already; newLines returns what lies beyond it.
    qsizetype seen = 0;
};

void TestJournal::initTestCase()
{
    // Every line is checked here; tst_messagelog checks the rate limit.
    messageLog().setRateInterval(0);
    QVERIFY(rig.start({"vb1", "term1"}));
    QVERIFY(rig.startNode("term1"));
    // The plant is loaded before Body is built, and the wait for the link comes last because the
    // buttons act only while the panel is linked.
    QVERIFY(loadPlantConfig(rig.port()));
    body = rig.body = new Body;
    QTRY_VERIFY_WITH_TIMEOUT(body->link()->isLinked(), 5000);
}

void TestJournal::cleanupTestCase() {}

void TestJournal::init()
{
    // Lines left by the set-up or an earlier test are passed over.
    seen = messageLogLines().size();
}

QStringList TestJournal::newLines()
{
    const QStringList lines = messageLogLines();
    const QStringList fresh = lines.mid(seen);
    // Moves the mark to the end, so each line is returned once. A bare call therefore serves to
    // drop lines.
    seen = lines.size();
    return fresh;
}

void TestJournal::click(int device, const char *button)
{
    // The index counts devices from 0 in plant order, so device 0 is valve 1 and device 6 is the
    // first controller. A button name that is not found would give a null pointer here.
    body->plant().at(device)->findChild<QPushButton *>(button)->click();
}

void TestJournal::operatorActions()
{
    // The button toggles: valve 1 was closed and opens, valve 6 was open and closes.
    click(0, "B");
    click(5, "B");
    QCOMPARE(operatorLines(newLines()),
             QStringList({"Operator: Open [Ar L1]", "Operator: Close [O2 L6]"}));

    // A double click in the diagram, on valve 1 (world 10, 10).
    GView *canvas = body->canvas();
    canvas->grab();
    // World y runs upward and widget y downward, so 10 of 100 from the bottom is 0.90 of the
    // height from the top.
    QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier,
                       QPoint(int(canvas->width() * 0.10), int(canvas->height() * 0.90)));
    QCOMPARE(operatorLines(newLines()), QStringList{"Operator: Close [Ar L1]"});

    auto *mfc1 = static_cast<aMFC *>(body->plant().at(6));
    auto *field = mfc1->findChild<QLineEdit *>("NewSetPoint");
    field->setText("12");
    click(6, "UpdateSetPoint");
    // Below the controller's minimum of 2: the value taken is the minimum.
    field->setText("1.2");
    QTest::keyClick(field, Qt::Key_Return);
    auto *purge = mfc1->findChild<QLineEdit *>("Purge");
    purge->setText("3");
    QTest::keyClick(purge, Qt::Key_Return);
    // The second Return brings no new value and must add no line, which is why one purge line is
    // expected below.
    QTest::keyClick(purge, Qt::Key_Return);
    QCOMPARE(operatorLines(newLines()),
             QStringList({"Operator: Set [MFC1] to 12", "Operator: Set [MFC1] to 2",
                          "Operator: Purge magnification of [MFC1] to 3"}));

    // Stop All is one action, whatever it closes.
    click(0, "B");
    newLines();
    body->findChild<QPushButton *>("StopAll")->click();
    QVERIFY(!body->plant().at(0)->isOn());
    QCOMPARE(operatorLines(newLines()), QStringList{"Operator: Stop All"});
}

void TestJournal::refusedValveAddsNothing()
{
    // Valve 6 opens only while valve 1 is open.
    if (body->plant().at(0)->isOn())
        click(0, "B");
    if (body->plant().at(5)->isOn())
        click(5, "B");
    // Drops the lines of the closing clicks above, if there were any.
    newLines();
    click(5, "B");
    QVERIFY(!body->plant().at(5)->isOn());
    const QStringList lines = newLines();
    // The lines are not filtered here: the interlock check must be the only one, with no Operator
    // line for an opening that did not happen.
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().startsWith("Valv [O2 L6] : checking a condition to Open"));
}

// An empty line means the request must leave no trace, as for those that only read. Refused
// changes are logged with their error.
void TestJournal::remoteRequests_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("line");
    QTest::newRow("SetGas") << "term1>Plumvane.CH1 SetGas Ar 20"
                            << "Ok: 20"
                            << "Request from term1 to CH1: SetGas Ar 20 -> Ok: 20";
    QTest::newRow("SetNewGas, gas not there")
        << "term1>Plumvane.CH1 SetNewGas Xe 5"
        << "Er:this channel cannot flow the gas [Xe]"
        << "Request from term1 to CH1: SetNewGas Xe 5 -> Er:this channel cannot flow the gas "
           "[Xe]";
    QTest::newRow("SetNewGas, too few parameters")
        << "term1>Plumvane.CH1 SetNewGas Ar"
        << "Er:Less parameters"
        << "Request from term1 to CH1: SetNewGas Ar -> Er:Less parameters";
    QTest::newRow("SetPurge") << "term1>Plumvane.M1 SetPurge 2"
                              << "Ok:"
                              << "Request from term1 to M1: SetPurge 2 -> Ok:";
    QTest::newRow("GetGas") << "term1>Plumvane.CH1 GetGas"
                            << "@GetGas"
                            << "";
    QTest::newRow("Stat") << "term1>Plumvane.CH1 Stat"
                          << ""
                          << "";
}

void TestJournal::remoteRequests()
{
    QFETCH(QString, request);
    QFETCH(QString, answer);
    QFETCH(QString, line);
    TestNode &term1 = *rig.nodes["term1"];
    const QString reply = term1.ask(request);
    // The reply's head is made from the request: term1>Plumvane.CH1 SetGas Ar 20 must be answered
    // with Plumvane.CH1>term1 Ok: 20. Only the beginning is compared, so an empty answer checks
    // the head alone.
    QVERIFY2(
        reply.startsWith(QString(request).section(' ', 0, 0).section('>', 1) + ">term1 " + answer),
        qPrintable(reply));
    const QStringList lines = newLines().filter(QRegularExpression("^(Request|Operator)"));
    QCOMPARE(lines, line.isEmpty() ? QStringList() : QStringList{line});
}

QTEST_MAIN(TestJournal)
#include "tst_journal.moc"
