/*
 * Runs actions through OperatorActions and checks four things for each: the result, whether the
 * callable ran, the signals, and the lines added to the message log. A guard or a link that is
 * down stops an action before its callable runs, and the action's source then decides between
 * refusal and waiting. The log is shared by the tests and only grows, so each test starts by
 * noting its length and looks at the lines after that mark. Most tests pass a null link, which
 * leaves the guards alone to decide.
 */
#include <QtTest>

#include <QTcpServer>

#include "link/kavix.h"
#include "app/logmessage.h"
#include "messagelog.h"
#include "plant/operatoractions.h"

// The one way in for actions: the link and the guards decide, the action
// runs, the journal says what was done.
class TestOperatorActions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void doneIsJournaled();
    void guardRefuses();
    void stopAllJournaledFirst();
    void timerWaitsForTheLink();
    void timerWithoutLinkRuns();

private:
    QStringList newLines();
    // Number of log lines already accounted for; newLines moves it forward.
    qsizetype seen = 0;
};

void TestOperatorActions::init()
{
    seen = messageLogLines().size();
}

// Returns each line once: with 5 lines seen and 7 in the log it gives the last two, and a second
// call straight after gives none. A test that calls it twice therefore checks only what came in
// between.
QStringList TestOperatorActions::newLines()
{
    const QStringList lines = messageLogLines();
    const QStringList fresh = lines.mid(seen);
    seen = lines.size();
    return fresh;
}

void TestOperatorActions::doneIsJournaled()
{
    OperatorActions actions(nullptr);
    QSignalSpy carried(&actions, &OperatorActions::carriedOut);
    int runs = 0;
    // The label asks for 7 but the callable reports 10 in its third field; that text, when given,
    // takes the place of the label in the journal.
    const ActionResult result =
        actions.run({QStringLiteral("Set [M1] to 7"), OperatorAction::Panel}, [&runs] {
            ++runs;
            return ActionResult{ActionResult::Done, QString(), QStringLiteral("Set [M1] to 10")};
        });
    QVERIFY(result.done());
    QCOMPARE(runs, 1);
    QCOMPARE(carried.size(), 1);
    // The journal says what took effect, not what was asked.
    QCOMPARE(newLines(), QStringList{"Operator: Set [M1] to 10"});
}

void TestOperatorActions::guardRefuses()
{
    OperatorActions actions(nullptr);
    // A guard answers with the reason for refusing; an empty string lets the action pass.
    actions.addGuard([](const OperatorAction &action) {
        return action.source == OperatorAction::Diagram ? QStringLiteral("not from the diagram")
                                                        : QString();
    });
    QSignalSpy refused(&actions, &OperatorActions::refused);
    bool ran = false;
    const ActionResult result =
        actions.run({QStringLiteral("Open [Ar L1]"), OperatorAction::Diagram}, [&ran] {
            ran = true;
            return ActionResult();
        });
    QCOMPARE(result.outcome, ActionResult::Refused);
    QCOMPARE(result.reason, QStringLiteral("not from the diagram"));
    QVERIFY(!ran);
    QCOMPARE(refused.size(), 1);
    // A refused action leaves no trace in the journal; the caller learns of it by the result and
    // the signal.
    QVERIFY(newLines().isEmpty());
    // The same action from the panel goes ahead.
    QVERIFY(actions.run({QStringLiteral("Open [Ar L1]"), OperatorAction::Panel}, nullptr).done());
    // The null callable still counts as done, and with no text in a result the journal falls back
    // on the label.
    QCOMPARE(newLines(), QStringList{"Operator: Open [Ar L1]"});
}

void TestOperatorActions::stopAllJournaledFirst()
{
    OperatorActions actions(nullptr);
    OperatorAction stop{QStringLiteral("Stop All"), OperatorAction::StopAll, -1, true};
    // The callable writes a log line itself, so the order of the two lines shows that this action
    // is journaled before it runs. The other actions can be journaled only afterwards, as their
    // text may come from the result.
    actions.run(stop, [] {
        logMessage(QStringLiteral("Stop All: timed opening of [Ar L1] stopped"));
        return ActionResult();
    });
    QCOMPARE(newLines(),
             QStringList({"Operator: Stop All", "Stop All: timed opening of [Ar L1] stopped"}));
}

void TestOperatorActions::timerWaitsForTheLink()
{
    // A port that nobody listens on: the link stays down.
    QTcpServer closed;
    // Listening without a port number lets the system pick a free one; closing the server then
    // leaves a number where connections are turned down.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString port = QString::number(closed.serverPort());
    closed.close();
    Kavix link(QStringLiteral("127.0.0.1"), port, QStringLiteral("none"), QStringLiteral("P"));
    link.connectToServer();
    // The rest of the test means nothing unless the link is already down here.
    QVERIFY(link.isDown());
    OperatorActions actions(&link);
    bool ran = false;
    const auto carryOut = [&ran] {
        ran = true;
        return ActionResult();
    };
    // With the link down a timed action is put off, not refused, and its callable has not run when
    // run() returns.
    const ActionResult timed =
        actions.run({QStringLiteral("Close [Ar L1]"), OperatorAction::Timer}, carryOut);
    QCOMPARE(timed.outcome, ActionResult::Waiting);
    QVERIFY(!ran);
    // Set up after the timed action, so the single signal counted below belongs to the panel's
    // action.
    QSignalSpy notSent(&link, &Kavix::actionNotSent);
    // Same label and same callable as before; only the source differs, and now the outcome is a
    // refusal with a reason.
    const ActionResult operated =
        actions.run({QStringLiteral("Close [Ar L1]"), OperatorAction::Panel}, carryOut);
    QCOMPARE(operated.outcome, ActionResult::Refused);
    QVERIFY(!operated.reason.isEmpty());
    QVERIFY(!ran);
    QCOMPARE(notSent.size(), 1);
    // Filtered because the link may write lines of its own to the same log; only operator entries
    // must be missing.
    QVERIFY(newLines().filter("Operator:").isEmpty());
    link.disConnect();
}

void TestOperatorActions::timerWithoutLinkRuns()
{
    // A timed action with a link that is up, or none at all, is carried out
    // and journaled by what it changes, not as the operator's.
    OperatorActions actions(nullptr);
    bool ran = false;
    QVERIFY(actions
                .run({QStringLiteral("Open [Ar L1]"), OperatorAction::Timer},
                     [&ran] {
                         ran = true;
                         // A default result counts as done, which the check on done() relies on.
                         return ActionResult();
                     })
                .done());
    QVERIFY(ran);
    QVERIFY(newLines().isEmpty());
}

QTEST_GUILESS_MAIN(TestOperatorActions)
#include "tst_operatoractions.moc"
