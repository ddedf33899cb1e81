// The acting controls follow the user at the panel: each enabled only for a
// role that may take its action, Stop All enabled in every state.
#include <QtTest>

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>

#include "access/accesscontrol.h"
#include "access/accesssettings.h"
#include "access/rightstable.h"
#include "access/usersession.h"
#include "access/widgets/controlgate.h"
#include "accessfixture.h"

namespace {

// Puts a control for each listed action under a ControlGate, brings the session into a given state
// and compares what is enabled, and the tool tips, with RightsTable. The gate is told nothing
// after add(): it has to follow log-in, log-out, lock and idle time through the AccessControl it
// was built on. Two further tests cover a control's own tool tip and a control destroyed before
// the gate. An action left out of this array is not tested.
const AccessAction everyAction[] = {
    AccessAction::OpenValve,    AccessAction::CloseValve,
    AccessAction::SetPoint,     AccessAction::Purge,
    AccessAction::Ramp,         AccessAction::Dose,
    AccessAction::Sequence,     AccessAction::AcknowledgeAlarm,
    AccessAction::SwitchRemote, AccessAction::TimedSettings,
    AccessAction::ShelveAlarm,  AccessAction::OutOfService,
    AccessAction::StopAll,
};

// How the panel came to its state.
enum class Step { NoUsersFile, Start, LogInVic, LogInAlice, LogInErin, Lock, IdleLogout };

} // namespace

// Lets QTest carry a Step in a data column and QFETCH read it back. The macro has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Step)

class TestControlGate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void controlsFollowTheUser_data();
    void controlsFollowTheUser();
    void ownToolTipComesBack();
    void controlsThatGoAwayAreForgotten();

private:
    QTemporaryDir dir;
    QString usersPath;
};

void TestControlGate::initTestCase()
{
    usersPath = dir.filePath(QStringLiteral("users"));
    QVERIFY(writeFile(usersPath, testUserLines()));
}

void TestControlGate::controlsFollowTheUser_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("hasUsers");
    QTest::addColumn<int>("role");
    // Without a users file the panel grants what an engineer may do, so the expected role is
    // Engineer although nobody is logged in. In the other rows -1 stands for nobody logged in.
    QTest::newRow("no users file") << Step::NoUsersFile << false << int(Role::Engineer);
    QTest::newRow("at start") << Step::Start << true << -1;
    QTest::newRow("viewer") << Step::LogInVic << true << int(Role::Viewer);
    QTest::newRow("operator") << Step::LogInAlice << true << int(Role::Operator);
    QTest::newRow("engineer") << Step::LogInErin << true << int(Role::Engineer);
    QTest::newRow("locked") << Step::Lock << true << -1;
    QTest::newRow("idle logout") << Step::IdleLogout << true << -1;
}

void TestControlGate::controlsFollowTheUser()
{
    QFETCH(Step, step);
    QFETCH(bool, hasUsers);
    QFETCH(int, role);
    AccessControl control;
    AccessSettings settings;
    if (hasUsers)
        settings.usersFile = usersPath;
    QString error;
    QVERIFY2(control.start(settings, &error), qPrintable(error));
    qint64 clock = 0;
    control.session()->setClock([&clock] { return clock; });

    QWidget panel;
    ControlGate gate(&control);
    QList<QPushButton *> buttons;
    // Buttons are added in the order of everyAction, so index i means the same action in both
    // lists when they are compared below.
    for (AccessAction action : everyAction) {
        buttons << new QPushButton(&panel);
        gate.add(buttons.last(), action);
    }
    QAction menuEntry(QStringLiteral("Timed settings"));
    gate.add(&menuEntry, AccessAction::TimedSettings);

    UserSession *session = control.session();
    const auto logIn = [&](const char *name) {
        return session->logIn(QString::fromLatin1(name), QByteArray(name) + "-pw") ==
               UserSession::Check::Passed;
    };
    switch (step) {
    case Step::NoUsersFile:
    case Step::Start:
        break;
    case Step::LogInVic:
        QVERIFY(logIn("vic"));
        break;
    case Step::LogInAlice:
        QVERIFY(logIn("alice"));
        break;
    case Step::LogInErin:
        QVERIFY(logIn("erin"));
        break;
    case Step::Lock:
        QVERIFY(logIn("erin"));
        session->lock();
        break;
    case Step::IdleLogout:
        QVERIFY(logIn("erin"));
        // The log-in was at 0 ms and the clock now reads 600000 ms, exactly the idle limit, so
        // checkIdle() ends the session.
        clock += 10 * 60 * 1000;
        session->checkIdle();
        break;
    }

    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const AccessAction action = everyAction[i];
        // The test for role >= 0 comes first, so that -1 is not cast to a Role.
        const bool allowed = role >= 0 && RightsTable::allows(static_cast<Role>(role), action);
        const bool stopAll = action == AccessAction::StopAll;
        QVERIFY2(buttons.at(i)->isEnabled() == (allowed || stopAll),
                 qPrintable(QString::number(i)));
        // A refused control tells why: with nobody logged in the tip asks for a log-in, otherwise
        // it names the role that is missing.
        if (!allowed && !stopAll)
            QCOMPARE(buttons.at(i)->toolTip(),
                     role < 0 ? QStringLiteral("Log in to operate")
                              : "Needs the role " + roleName(RightsTable::requiredRole(action)));
    }
    QCOMPARE(menuEntry.isEnabled(), role == int(Role::Engineer));
}

void TestControlGate::ownToolTipComesBack()
{
    AccessControl control;
    AccessSettings settings;
    settings.usersFile = usersPath;
    QString error;
    QVERIFY2(control.start(settings, &error), qPrintable(error));
    ControlGate gate(&control);
    QPushButton open;
    // The tip is set before add(), so the gate can keep it while its own reason is shown and put
    // it back once the action is allowed.
    open.setToolTip(QStringLiteral("Open or close the valve"));
    gate.add(&open, AccessAction::OpenValve);
    QVERIFY(!open.isEnabled());
    QCOMPARE(open.toolTip(), QStringLiteral("Log in to operate"));
    QCOMPARE(control.session()->logIn(QStringLiteral("bob"), "bob-pw"), UserSession::Check::Passed);
    QVERIFY(open.isEnabled());
    QCOMPARE(open.toolTip(), QStringLiteral("Open or close the valve"));
    control.session()->logOut();
    QCOMPARE(open.toolTip(), QStringLiteral("Log in to operate"));
}

void TestControlGate::controlsThatGoAwayAreForgotten()
{
    AccessControl control;
    AccessSettings settings;
    settings.usersFile = usersPath;
    QString error;
    QVERIFY2(control.start(settings, &error), qPrintable(error));
    ControlGate gate(&control);
    QPushButton kept;
    gate.add(&kept, AccessAction::SetPoint);
    {
        // This button is destroyed at the end of the block while the gate lives on. The log-in
        // that follows makes the gate update its controls, and a pointer kept to this one would
        // then be used after its end. That the other button becomes enabled shows that the update
        // took place.
        QPushButton gone;
        gate.add(&gone, AccessAction::SetPoint);
    }
    QCOMPARE(control.session()->logIn(QStringLiteral("alice"), "alice-pw"),
             UserSession::Check::Passed);
    QVERIFY(kept.isEnabled());
}

QTEST_MAIN(TestControlGate)
#include "tst_controlgate.moc"
