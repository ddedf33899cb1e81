// The access rules at work in a real panel with a users file: which controls
// each role may use, the journal naming the user, the second person, the
// idle logout, and Stop All enabled whoever stands at the panel.
#include <QtTest>

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "access/accesscontrol.h"
#include "access/accesssettings.h"
#include "access/usersession.h"
#include "access/widgets/confirmationdialog.h"
#include "access/widgets/logindialog.h"
#include "accessfixture.h"
#include "alarms/alarmshelf.h"
#include "alarms/views/shelvedview.h"
#include "app/logmessage.h"
#include "app/messagelog.h"
#include "config/config.h"
#include "devices/anode.h"
#include "diagram/gview.h"
#include "link/kavix.h"
#include "messagelog.h"
#include "plantconfig.h"
#include "plantrig.h"
#include "testnode.h"
#include "window/alarmmodel.h"
#include "window/alarmwindow.h"
#include "window/body.h"
#include "window/panelaccess.h"
#include "window/statusmessage.h"

namespace {

// Valve 1 ("Ar L1") needs a second person; valve 2 does not.
const int plainValve = 1;
// Both valve constants are positions in body->plant() and count from zero, so valve 1 of the
// comment above is index 0 and valve 2 is index 1. CONFIRM_VALVE L1 in initTestCase() is what
// makes this one need a second person.
const int confirmedValve = 0;
const int controller = 6;

QStringList operatorLines(const QStringList &lines)
{
    return lines.filter(QRegularExpression("^Operator"));
}

// Serves the log-in dialog and the confirmation dialog alike, since both name their fields "name"
// and "password". The click is handled before this returns, so the caller can check the outcome at
// once, and a dialog that refused the entry stays open for another call.
void enter(QDialog *dialog, const QString &name, const QString &password)
{
    dialog->findChild<QLineEdit *>(QStringLiteral("name"))->setText(name);
    dialog->findChild<QLineEdit *>(QStringLiteral("password"))->setText(password);
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

} // namespace

// One rig, one AccessControl and one Body serve all cases. init() resets only the user, an open
// confirmation and the mark in the journal; valves, alarms, settings and the remote switch carry
// over, so a case has to put back what later ones depend on. Qt Test runs the slots in the order
// declared here.
class TestPanelAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void controlsFollowTheRole_data();
    void controlsFollowTheRole();
    void logInThroughTheMenu();
    void journalNamesTheUser();
    void viewerActsOnNothing();
    void secondPersonConfirms();
    void confirmationEndsWithTheUser();
    void releaseAfterStopAllIsConfirmed();
    void idleLogout();
    void alarmActionsFollowTheRole_data();
    void alarmActionsFollowTheRole();
    void unshelveFromTheTabIsGated();
    void remoteSwitchNeedsTheOperator();
    void remoteRequests_data();
    void remoteRequests();
    void remoteRefusalBlocksNothing();

private:
    QWidget *control(int device, const char *name) const;
    void logIn(const QString &name);
    QStringList newLines();

    PlantRig rig;
    AccessControl access;
    Body *body = nullptr;
    // Milliseconds read by the session through setClock(). Cases only ever add to it, so time does
    // not run backwards between them.
    qint64 clockMs = 0;
    qsizetype seen = 0;
};

void TestPanelAccess::initTestCase()
{
    messageLog().setRateInterval(0);
    QVERIFY(rig.start({"vb1", "term1"}));
    QVERIFY(rig.startNode("term1"));
    QVERIFY(writeFile(rig.dir.filePath("users"), testUserLines()));
    // Later cases lean on both extra settings: L1 is the valve at index 0 that asks for a second
    // person, and the one idle minute is what idleLogout() steps across.
    QVERIFY(loadPlantConfig(rig.port(), true,
                            QStringLiteral("USERS_FILE %1\nCONFIRM_VALVE L1\nUSER_IDLE_LOGOUT 1\n")
                                .arg(rig.dir.filePath("users"))));
    QString error;
    QVERIFY2(PanelAccess::start(config, &access, &error), qPrintable(error));
    access.session()->setClock([this] { return clockMs; });
    body = rig.body = new Body(&access);
    QTRY_VERIFY_WITH_TIMEOUT(body->link()->isLinked(), 5000);
}

void TestPanelAccess::init()
{
    access.session()->logOut();
    if (ConfirmationDialog *open = body->findChild<ConfirmationDialog *>())
        open->reject();
    // Taken last, so a log-out line written above does not count as new in the coming case.
    seen = messageLogLines().size();
}

// Searches the device's children at any depth by object name. The result is null when no child has
// that name, and callers use it unchecked, so the strings must match the object names exactly.
QWidget *TestPanelAccess::control(int device, const char *name) const
{
    return body->plant().at(device)->findChild<QWidget *>(QLatin1String(name));
}

// Test users have the password name-pw, so "alice" logs in with "alice-pw". A user still logged in
// is replaced. QCOMPARE returns from this helper only: after a failed log-in the calling case is
// marked failed but runs on.
void TestPanelAccess::logIn(const QString &name)
{
    QCOMPARE(access.session()->logIn(name, (name + "-pw").toUtf8()), UserSession::Check::Passed);
}

// Hands out each journal line once: with seen at 12 and 15 lines in the journal it returns the
// last 3 and moves seen to 15. Cases call it without using the result to skip the lines of their
// own set-up, such as the log-in.
QStringList TestPanelAccess::newLines()
{
    const QStringList lines = messageLogLines();
    const QStringList fresh = lines.mid(seen);
    seen = lines.size();
    return fresh;
}

void TestPanelAccess::controlsFollowTheRole_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("operates");
    QTest::addColumn<bool>("engineers");
    QTest::newRow("nobody") << "" << false << false;
    QTest::newRow("viewer") << "vic" << false << false;
    QTest::newRow("operator") << "alice" << true << false;
    QTest::newRow("engineer") << "erin" << true << true;
}

void TestPanelAccess::controlsFollowTheRole()
{
    QFETCH(QString, user);
    QFETCH(bool, operates);
    QFETCH(bool, engineers);
    if (!user.isEmpty())
        logIn(user);
    for (const char *name : {"B"})
        QCOMPARE(control(plainValve, name)->isEnabled(), operates);
    for (const char *name : {"NewSetPoint", "UpdateSetPoint", "Purge"})
        QCOMPARE(control(controller, name)->isEnabled(), operates);
    QCOMPARE(control(plainValve, "DispTimeToOpen")->isEnabled(), engineers);
    QCOMPARE(body->findChild<QAction *>("actionControllTimeToOpenClose")->isEnabled(), engineers);
    if (user.isEmpty())
        QCOMPARE(control(plainValve, "B")->toolTip(), QStringLiteral("Log in to operate"));
    // Never disabled, for anyone.
    QVERIFY(body->findChild<QPushButton *>("StopAll")->isEnabled());
    QCOMPARE(body->findChild<QLabel *>("user")->text(),
             user.isEmpty()
                 ? QStringLiteral("Not logged in")
                 : QStringLiteral("%1 (%2)").arg(user, roleName(access.session()->role())));
}

void TestPanelAccess::logInThroughTheMenu()
{
    auto *menu = body->menuBar()->findChild<QMenu *>("menuUser");
    QVERIFY(menu);
    // The first entry of the menu opens the dialog and trigger() returns while it is still open,
    // so the case can go on to fill it in.
    menu->actions().at(0)->trigger();
    auto *dialog = body->findChild<LoginDialog *>();
    QVERIFY(dialog);
    // Stop All stays in reach while it is open.
    QVERIFY(!QApplication::activeModalWidget());
    enter(dialog, "alice", "wrong");
    QVERIFY(dialog->isVisible());
    enter(dialog, "alice", "alice-pw");
    QVERIFY(!dialog->isVisible());
    QCOMPARE(access.session()->userName(), QStringLiteral("alice"));
    const QStringList lines = newLines();
    QVERIFY2(!lines.filter("alice-pw").size() && !lines.filter("wrong").size(),
             qPrintable(lines.join('\n')));
    QCOMPARE(operatorLines(lines).last(), QStringLiteral("Operator alice: Log In as operator"));
}

void TestPanelAccess::journalNamesTheUser()
{
    logIn("alice");
    newLines();
    static_cast<QPushButton *>(control(plainValve, "B"))->click();
    body->findChild<QPushButton *>("StopAll")->click();
    QCOMPARE(operatorLines(newLines()),
             QStringList({"Operator alice: Open [N2 L2]", "Operator alice: Stop All"}));
}

void TestPanelAccess::viewerActsOnNothing()
{
    logIn("vic");
    newLines();
    // The diagram goes through the same rules as the buttons.
    GView *canvas = body->canvas();
    canvas->grab();
    // The position is a share of the canvas size: on a canvas of 1000 by 500 the click lands at
    // (300, 450). The refusal in the status field shows that it hit something with a rule; the
    // valve staying off would also hold for a click that missed.
    QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier,
                       QPoint(int(canvas->width() * 0.30), int(canvas->height() * 0.90)));
    QVERIFY(!body->plant().at(plainValve)->isOn());
    // In the status field, elided there and whole in its tooltip.
    QCOMPARE(body->statusMessageField()->message(), QStringLiteral("Needs the role operator"));
    QCOMPARE(body->statusMessageField()->toolTip(), QStringLiteral("Needs the role operator"));
    // Stop All acts for anyone.
    body->findChild<QPushButton *>("StopAll")->click();
    QCOMPARE(operatorLines(newLines()), QStringList{"Operator vic: Stop All"});
}

void TestPanelAccess::secondPersonConfirms()
{
    logIn("alice");
    newLines();
    auto *open = static_cast<QPushButton *>(control(confirmedValve, "B"));
    open->click();
    QVERIFY(!body->plant().at(confirmedValve)->isOn());
    auto *dialog = body->findChild<ConfirmationDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    // The panel stays usable meanwhile.
    QVERIFY(!dialog->isModal());
    // Alice's password is right, but she asked for the opening herself, so the dialog does not
    // take her as the second person.
    enter(dialog, "alice", "alice-pw");
    QVERIFY(dialog->isVisible());
    enter(dialog, "bob", "wrong");
    QVERIFY(dialog->isVisible());
    QVERIFY(!body->plant().at(confirmedValve)->isOn());
    // Confirming carries out the pending click: the valve is open as soon as the dialog has
    // accepted bob.
    enter(dialog, "bob", "bob-pw");
    QVERIFY(body->plant().at(confirmedValve)->isOn());
    // One line for the whole exchange, naming both people. The two refused entries add no line
    // that begins with Operator.
    QCOMPARE(operatorLines(newLines()),
             QStringList{"Operator alice, confirmed by bob: Open [Ar L1]"});
    // Closing needs nobody else.
    open->click();
    QVERIFY(!body->plant().at(confirmedValve)->isOn());
    QCOMPARE(operatorLines(newLines()), QStringList{"Operator alice: Close [Ar L1]"});
}

void TestPanelAccess::confirmationEndsWithTheUser()
{
    logIn("alice");
    static_cast<QPushButton *>(control(confirmedValve, "B"))->click();
    // A QPointer turns null when the dialog is deleted, so the wait below accepts a dialog that is
    // hidden as well as one that is gone.
    QPointer<ConfirmationDialog> dialog = body->findChild<ConfirmationDialog *>();
    QVERIFY(dialog);
    access.session()->lock();
    QTRY_VERIFY(!dialog || !dialog->isVisible());
    // The next user must not inherit the request: logging in leaves the valve shut.
    logIn("erin");
    QVERIFY(!body->plant().at(confirmedValve)->isOn());
}

void TestPanelAccess::releaseAfterStopAllIsConfirmed()
{
    // These settings replace those of the configuration for this case. With confirmStopAllRelease
    // the first opening after Stop All needs a second person, even on a valve that opens without
    // one elsewhere.
    AccessSettings settings;
    settings.usersFile = rig.dir.filePath("users");
    settings.confirmStopAllRelease = true;
    QString error;
    QVERIFY2(access.start(settings, &error), qPrintable(error));
    logIn("alice");
    body->findChild<QPushButton *>("StopAll")->click();
    newLines();
    auto *open = static_cast<QPushButton *>(control(plainValve, "B"));
    open->click();
    QVERIFY(!body->plant().at(plainValve)->isOn());
    auto *dialog = body->findChild<ConfirmationDialog *>();
    QVERIFY(dialog);
    enter(dialog, "bob", "bob-pw");
    QVERIFY(body->plant().at(plainValve)->isOn());
    // Released: the next one goes ahead alone.
    open->click();
    open->click();
    QCOMPARE(operatorLines(newLines()),
             QStringList({"Operator alice, confirmed by bob: Open [N2 L2]",
                          "Operator alice: Close [N2 L2]", "Operator alice: Open [N2 L2]"}));
    // The two clicks above closed and reopened the valve, so this one leaves it closed for the
    // cases that follow.
    open->click();
    // Brings back the configured settings; idleLogout() needs the one-minute limit and
    // remoteRequests() the confirmed valve.
    QVERIFY2(PanelAccess::start(config, &access, &error), qPrintable(error));
}

void TestPanelAccess::idleLogout()
{
    logIn("alice");
    QVERIFY(control(plainValve, "B")->isEnabled());
    // The limit is one minute: at 59 s the user stays, at 61 s the session ends. checkIdle() is
    // called directly, so nothing waits for the timer.
    clockMs += 59 * 1000;
    access.session()->checkIdle();
    QVERIFY(access.session()->isLoggedIn());
    clockMs += 2 * 1000;
    access.session()->checkIdle();
    QVERIFY(!access.session()->isLoggedIn());
    QVERIFY(!control(plainValve, "B")->isEnabled());
    QVERIFY(body->findChild<QPushButton *>("StopAll")->isEnabled());
}

void TestPanelAccess::alarmActionsFollowTheRole_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("operates");
    QTest::addColumn<bool>("engineers");
    QTest::newRow("nobody") << "" << false << false;
    QTest::newRow("operator") << "alice" << true << false;
    QTest::newRow("engineer") << "erin" << true << true;
}

void TestPanelAccess::alarmActionsFollowTheRole()
{
    QFETCH(QString, user);
    QFETCH(bool, operates);
    QFETCH(bool, engineers);
    if (!user.isEmpty())
        logIn(user);
    AlarmModel *alarms = body->alarmList();
    // A source of its own for each row, "probe-alice" for alice, keeps the lookup from finding an
    // alarm an earlier row left behind.
    const QString source = "probe-" + user;
    QObject subject;
    alarms->raise(AlarmModel::NoAnswer, &subject, source);
    // Looked up again before each use instead of kept, so the case does not depend on rows staying
    // put when an alarm changes state. -1 means the alarm is not in the list.
    const auto rowOfSource = [alarms, &source] {
        for (int row = 0; row < alarms->rowCount(); ++row) {
            if (alarms->index(row, AlarmModel::SourceColumn).data().toString() == source)
                return row;
        }
        return -1;
    };
    QVERIFY(rowOfSource() >= 0);
    alarms->acknowledge(rowOfSource());
    QCOMPARE(!alarms->isUnacknowledged(rowOfSource()), operates);
    QString error;
    QCOMPARE(alarms->shelve(rowOfSource(), 5, "test", &error), engineers);
    QCOMPARE(alarms->takeOutOfService(source + "-device", "test", &error), engineers);
    if (!engineers)
        QVERIFY(!error.isEmpty());
    // The history names who did it.
    if (!user.isEmpty())
        QCOMPARE(alarms->operatorName(), user);
    logIn("erin");
    alarms->putInService(source + "-device");
    alarms->clear(AlarmModel::NoAnswer, &subject);
}

// The tab opened by one user, the button pressed by the next.
void TestPanelAccess::unshelveFromTheTabIsGated()
{
    logIn("erin");
    AlarmModel *alarms = body->alarmList();
    const QString kind = AlarmModel::kindWord(AlarmModel::NoAnswer);
    QObject subject;
    alarms->raise(AlarmModel::NoAnswer, &subject, "probe-shelf");
    QString error;
    QVERIFY(alarms->shelve(alarms->rowOf("probe-shelf", kind), 5, "test", &error));
    logIn("alice");
    AlarmWindow window(alarms, nullptr);
    window.show();
    auto *tabs = window.findChild<QTabWidget *>("AlarmTabs");
    tabs->setCurrentWidget(window.shelvedView());
    auto *table = window.shelvedView()->findChild<QTableView *>("ShelvedTable");
    auto *unshelve = window.shelvedView()->findChild<QPushButton *>("UnshelveButton");
    // Earlier cases may have left alarms of their own on the shelf.
    const auto rowOfProbe = [alarms] {
        const QList<AlarmShelf::Entry> &entries = alarms->shelf()->entries();
        for (int row = 0; row < entries.size(); ++row) {
            if (entries.at(row).alarm.source == "probe-shelf")
                return row;
        }
        return -1;
    };
    QSignalSpy steps(alarms->shelf(), &AlarmShelf::transition);
    // The position in entries() is used as the table row, so the table has to list the shelf in
    // that order.
    table->selectRow(rowOfProbe());
    unshelve->click();
    QVERIFY(alarms->shelf()->isShelved("probe-shelf", kind));
    QVERIFY(steps.isEmpty());
    QCOMPARE(body->statusMessageField()->message(), QStringLiteral("Needs the role engineer"));

    logIn("erin");
    // Found and selected afresh, then the same window and button work for erin: the role is judged
    // at the press, not when the window was opened.
    table->selectRow(rowOfProbe());
    unshelve->click();
    QVERIFY(!alarms->shelf()->isShelved("probe-shelf", kind));
    QCOMPARE(steps.size(), 1);
    QCOMPARE(steps.at(0).at(0).value<AlarmTransition>().who, "erin");
    alarms->clear(AlarmModel::NoAnswer, &subject);
}

void TestPanelAccess::remoteSwitchNeedsTheOperator()
{
    auto *remote = body->findChild<QPushButton *>("remote");
    QVERIFY(remote);
    QCOMPARE(remote->text(), QStringLiteral("Remote: allowed"));
    remote->click();
    QVERIFY(access.isRemoteAllowed());
    QCOMPARE(body->statusMessageField()->message(), QStringLiteral("Log in to operate"));
    logIn("alice");
    newLines();
    remote->click();
    QCOMPARE(remote->text(), QStringLiteral("Local only"));
    remote->click();
    QVERIFY(access.isRemoteAllowed());
    QCOMPARE(operatorLines(newLines()),
             QStringList({"Operator alice: Local only", "Operator alice: Remote allowed"}));
}

// An answer is compared from its start, after the address part. An empty line column means that
// neither a Request nor a Refused line may appear.
void TestPanelAccess::remoteRequests_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("line");
    QTest::newRow("local, SetGas") << true << "term1>Plumvane.CH1 SetGas N2 5"
                                   << "Er:panel in local mode"
                                   << "Refused SetGas from [term1]: panel in local mode";
    QTest::newRow("local, SetPurge") << true << "term1>Plumvane.M1 SetPurge 2"
                                     << "Er:panel in local mode"
                                     << "Refused SetPurge from [term1]: panel in local mode";
    QTest::newRow("local, GetGas") << true << "term1>Plumvane.CH1 GetGas"
                                   << "@GetGas"
                                   << "";
    QTest::newRow("remote, SetGas") << false << "term1>Plumvane.CH1 SetGas N2 5"
                                    << "Ok: 5"
                                    << "Request from term1 to CH1: SetGas N2 5 -> Ok: 5";
    QTest::newRow("remote, opening a confirmed valve")
        << false << "term1>Plumvane.SRC SetGas Ar 5"
        << "Er:needs confirmation at the panel"
        << "Refused SetGas from [term1]: needs confirmation at the panel";
    // Only opening needs the second person: the same request with 0 in place of 5 is carried out.
    QTest::newRow("remote, closing a confirmed valve")
        << false << "term1>Plumvane.SRC SetGas Ar 0"
        << "Ok: 0"
        << "Request from term1 to SRC: SetGas Ar 0 -> Ok: 0";
}

void TestPanelAccess::remoteRequests()
{
    QFETCH(bool, local);
    QFETCH(QString, request);
    QFETCH(QString, answer);
    QFETCH(QString, line);
    logIn("alice");
    // Changing the switch takes an operator, so alice logs in for it and out again; the request
    // then meets a panel with nobody logged in.
    QVERIFY(access.setRemoteAllowed(!local).allowed());
    access.session()->logOut();
    newLines();
    const QString reply = rig.nodes["term1"]->ask(request);
    // The reply swaps the two ends of the address. For "term1>Plumvane.CH1 GetGas" the sections
    // give "Plumvane.CH1", so the reply must begin with "Plumvane.CH1>term1 @GetGas".
    QVERIFY2(
        reply.startsWith(QString(request).section(' ', 0, 0).section('>', 1) + ">term1 " + answer),
        qPrintable(reply));
    QVERIFY(!body->plant().at(confirmedValve)->isOn());
    // Nothing at the panel waits for anyone.
    QVERIFY(!body->findChild<ConfirmationDialog *>());
    const QStringList lines = newLines().filter(QRegularExpression("^(Request|Refused)"));
    QCOMPARE(lines, line.isEmpty() ? QStringList() : QStringList{line});
    // The local rows leave the switch at local, which would refuse the requests of the next case
    // for the wrong reason.
    logIn("alice");
    access.setRemoteAllowed(true);
}

void TestPanelAccess::remoteRefusalBlocksNothing()
{
    // Valve 6 opens only while valve 1 is open, which it is not.
    const QString reply = rig.nodes["term1"]->ask("term1>Plumvane.CH2 SetGas O2 5");
    // The refusal goes back to the sender as an error naming the valve, instead of holding up the
    // panel with a message box.
    QVERIFY2(reply.startsWith("Plumvane.CH2>term1 Er:the valve [O2 L6] refused"),
             qPrintable(reply));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(body->findChild<QPushButton *>("StopAll")->isEnabled());
    rig.nodes["term1"]->ask("term1>Plumvane.CH2 SetGas O2 0");
}

QTEST_MAIN(TestPanelAccess)
#include "tst_panelaccess.moc"
