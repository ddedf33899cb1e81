// What the access rules let through: each action for each role, local mode
// for other clients, and the actions that need a second person.
#include <QtTest>

#include <QTemporaryDir>

#include "access/accesscontrol.h"
#include "access/accesssettings.h"
#include "access/actionrequest.h"
#include "access/usersession.h"
#include "accessfixture.h"

// Test data columns keep their values in QVariant, which has to know these types before
// addColumn() and QFETCH can use them.
Q_DECLARE_METATYPE(AccessAction)
Q_DECLARE_METATYPE(ActionRequest::Origin)
Q_DECLARE_METATYPE(AccessDecision::Verdict)
Q_DECLARE_METATYPE(AccessControl::Confirmation)

namespace {

using Verdict = AccessDecision::Verdict;
using Origin = ActionRequest::Origin;

// Configuration lines "KEY REST" of a file Plumvane.cfg, read as the panel's
// configuration store reads them.
bool readSettings(const QStringList &config, AccessSettings *settings, QString *error)
{
    // Collects every line whose first word is the key, with the text after the first blank and a
    // line number counted from 1. Of "CONFIRM_VALVE  7 # toxic", with two blanks, the rest is " 7
    // # toxic", so the blank and the remark are left for the settings reader to deal with.
    const auto lines = [&](const QString &key) {
        QList<AccessSettings::Line> found;
        for (qsizetype i = 0; i < config.size(); ++i)
            if (config.at(i).section(QLatin1Char(' '), 0, 0) == key)
                found.append({config.at(i).section(QLatin1Char(' '), 1),
                              QStringLiteral("Plumvane.cfg"), i + 1});
        return found;
    };
    // The last line of a key counts, and of it only the first word: "USERS_FILE a b" followed by
    // "USERS_FILE users" gives "users". A key without a line gives a null string.
    const auto value = [&](const QString &key) {
        const QList<AccessSettings::Line> found = lines(key);
        return found.isEmpty() ? QString() : found.last().rest.section(QLatin1Char(' '), 0, 0);
    };
    return AccessSettings::read(value, lines, settings, error);
}

// One right: the action and the lowest role that may do it, with a name for the test row.
struct Action
{
    const char *name;
    AccessAction action;
    Role needs;
};

// The rights as the panel's users are told them.
const Action actions[] = {
    {"Open", AccessAction::OpenValve, Role::Operator},
    {"Close", AccessAction::CloseValve, Role::Operator},
    {"Set", AccessAction::SetPoint, Role::Operator},
    {"Purge", AccessAction::Purge, Role::Operator},
    {"Ramp", AccessAction::Ramp, Role::Operator},
    {"Dose", AccessAction::Dose, Role::Operator},
    {"Sequence", AccessAction::Sequence, Role::Operator},
    {"Acknowledge", AccessAction::AcknowledgeAlarm, Role::Operator},
    {"Remote switch", AccessAction::SwitchRemote, Role::Operator},
    {"Timed settings", AccessAction::TimedSettings, Role::Engineer},
    {"Shelve", AccessAction::ShelveAlarm, Role::Engineer},
    {"Out of service", AccessAction::OutOfService, Role::Engineer},
    {"Stop All", AccessAction::StopAll, Role::Viewer},
};

// Command, client and description are fixed, so that journal lines can be compared word for word.
// The description reads "Open [SiH4 V3]" for valve 3 whatever the action is; the tests vary
// action, origin, valve and the release flag.
ActionRequest request(AccessAction action, Origin origin = Origin::Panel,
                      const QString &valve = QString(), bool releasesStopAll = false)
{
    ActionRequest r;
    r.action = action;
    r.origin = origin;
    r.valve = valve;
    r.releasesStopAll = releasesStopAll;
    r.what = QStringLiteral("Open [SiH4 V%1]").arg(valve);
    r.command = QStringLiteral("SetGas");
    r.client = QStringLiteral("term1");
    return r;
}

} // namespace

// Each test works on a fresh AccessControl made by init() and on one users file written by
// initTestCase(). A test calls start() with its configuration before it logs anyone in or checks a
// request. The slots ending in _data fill the rows for the test of the same name.
class TestAccessControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void settings_data();
    void settings();
    void settingsDefaults();
    void roleGating_data();
    void roleGating();
    void withoutUsersEverythingActsAsBefore();
    void confirmation_data();
    void confirmation();
    void secondPerson_data();
    void secondPerson();
    void localMode();
    void stopAllHoldsUntilARelease();
    void otherClientsAndTimersNeverWaitForThePanel();
    void stopAllHoldsNothingWithoutTheRule();

private:
    bool start(const QStringList &config, QString *error = nullptr);

    // Deletes itself and the users file in it when the test object is destroyed.
    QTemporaryDir dir;
    QString usersPath;
    std::unique_ptr<AccessControl> control;
    // What the control has sent through its journal signal since the list was last cleared.
    QStringList journal;
};

void TestAccessControl::initTestCase()
{
    usersPath = dir.filePath(QStringLiteral("users"));
    // Written with the default permissions of writeFile(), reading and writing for the owner only.
    QVERIFY(writeFile(usersPath, testUserLines()));
}

void TestAccessControl::init()
{
    journal.clear();
    // A new control for each test and data row, so that no login, remote mode or held Stop All
    // carries over. The old one is destroyed here and its connection goes with it, so the signal
    // has to be connected again.
    control = std::make_unique<AccessControl>();
    connect(control.get(), &AccessControl::journal, this,
            [this](const QString &line) { journal << line; });
}

// Reads the configuration and starts the control with it. A caller that passes error gets the
// message and judges it; without it a failure is printed, so that the QVERIFY around the call does
// not fail without a reason.
bool TestAccessControl::start(const QStringList &config, QString *error)
{
    QString message;
    AccessSettings settings;
    // A failed read skips start(), so the message is that of the step that failed first.
    const bool ok = readSettings(config, &settings, &message) && control->start(settings, &message);
    if (error)
        *error = message;
    else if (!ok)
        qWarning("%s", qPrintable(message));
    return ok;
}

void TestAccessControl::settings_data()
{
    QTest::addColumn<QStringList>("config");
    // An empty message means that the configuration must start; otherwise it is how the error must
    // begin.
    QTest::addColumn<QString>("message");
    // usersPath is already set: QtTest runs initTestCase() before it asks for data rows.
    const QString users = "USERS_FILE " + usersPath;
    QTest::newRow("nothing") << QStringList() << QString();
    // An idle time of 0 is a valid number, and CONFIRM_STOP_ALL_RELEASE stands without a value.
    QTest::newRow("all keys") << QStringList{users,
                                             "USER_IDLE_LOGOUT 0",
                                             "REMOTE_DEFAULT local",
                                             "CONFIRM_VALVE 3",
                                             "CONFIRM_STOP_ALL_RELEASE",
                                             "CONFIRM_REMOTE allow"}
                              << QString();
    QTest::newRow("idle not a number")
        << QStringList{"USER_IDLE_LOGOUT ten"}
        << "Plumvane.cfg:1: USER_IDLE_LOGOUT [ten] is not a number of minutes";
    QTest::newRow("idle negative")
        << QStringList{"USER_IDLE_LOGOUT -5"}
        << "Plumvane.cfg:1: USER_IDLE_LOGOUT [-5] is not a number of minutes";
    // The words are matched by case, so "Local" is not taken for "local".
    QTest::newRow("remote misspelt")
        << QStringList{"REMOTE_DEFAULT Local"}
        << "Plumvane.cfg:1: REMOTE_DEFAULT [Local] is neither local nor remote";
    QTest::newRow("confirm remote deny")
        << QStringList{"CONFIRM_REMOTE deny"}
        << "Plumvane.cfg:1: CONFIRM_REMOTE [deny] can only be allow";
    QTest::newRow("confirm valve unnamed")
        << QStringList{users, "CONFIRM_VALVE"}
        << "Plumvane.cfg:2: CONFIRM_VALVE needs the name of a valve";
    // A confirmation needs a second person, so these rules cannot start without a users file. The
    // expected text stops in mid-sentence because only the beginning is compared.
    QTest::newRow("confirm valve without users")
        << QStringList{"CONFIRM_VALVE 3"}
        << "Plumvane.cfg:1: CONFIRM_VALVE and CONFIRM_STOP_ALL_RELEASE need";
    QTest::newRow("stop all release without users")
        << QStringList{"CONFIRM_STOP_ALL_RELEASE"} << "Plumvane.cfg:1: CONFIRM_VALVE and";
    // The first line is wrong but is replaced by the second, so the start must succeed.
    QTest::newRow("the last line counts")
        << QStringList{"USER_IDLE_LOGOUT ten", "USER_IDLE_LOGOUT 5"} << QString();
    QTest::newRow("the last line is wrong")
        << QStringList{"REMOTE_DEFAULT local", "REMOTE_DEFAULT near"}
        << "Plumvane.cfg:2: REMOTE_DEFAULT [near] is neither";
    // The message names the path instead of a configuration line.
    QTest::newRow("users file missing") << QStringList{"USERS_FILE " + usersPath + "-gone"}
                                        << "The users file [" + usersPath + "-gone] does not exist";
}

void TestAccessControl::settings()
{
    QFETCH(QStringList, config);
    QFETCH(QString, message);
    QString error;
    // The start must succeed exactly when no message is expected, and a successful one must leave
    // the error empty.
    QCOMPARE(start(config, &error), message.isEmpty());
    QVERIFY2(message.isEmpty() ? error.isEmpty() : error.startsWith(message), qPrintable(error));
}

void TestAccessControl::settingsDefaults()
{
    AccessSettings settings;
    QString error;
    // Reading no lines at all must succeed and leave the defaults checked below.
    QVERIFY(readSettings({}, &settings, &error));
    QVERIFY(settings.usersFile.isEmpty());
    QCOMPARE(settings.idleLogoutMinutes, 10);
    QVERIFY(settings.remoteByDefault);
    QVERIFY(settings.confirmValves.isEmpty());
    QVERIFY(!settings.confirmStopAllRelease);
    QVERIFY(!settings.confirmRemote);
    // Settings are read here but not started, so the users file need not exist. Keys with a single
    // value take their last line, while CONFIRM_VALVE lines add up to a list, without the extra
    // blank and the remark after "#".
    QVERIFY(readSettings({"USERS_FILE a b", "USERS_FILE users", "CONFIRM_VALVE 3",
                          "CONFIRM_VALVE  7 # toxic", "USER_IDLE_LOGOUT 25"},
                         &settings, &error));
    QCOMPARE(settings.usersFile, QStringLiteral("users"));
    QCOMPARE(settings.confirmValves, QStringList({"3", "7"}));
    QCOMPARE(settings.idleLogoutMinutes, 25);
}

void TestAccessControl::roleGating_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<AccessAction>("action");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("refusal");
    // The empty name stands for nobody logged in, who has the rights of a viewer.
    const struct
    {
        const char *name;
        Role role;
    } users[] = {{"", Role::Viewer},
                 {"vic", Role::Viewer},
                 {"alice", Role::Operator},
                 {"erin", Role::Engineer}};
    for (const auto &user : users) {
        for (const Action &a : actions) {
            // Relies on the roles being numbered upwards from Viewer through Operator to Engineer.
            // Vic may therefore do Stop All and nothing else of the table, and so may nobody.
            const bool allowed = int(user.role) >= int(a.needs);
            // Someone logged in is told which role is missing; with nobody logged in the advice is
            // to log in, whatever role the action needs.
            QString refusal;
            if (!allowed)
                refusal = *user.name ? "Needs the role " + roleName(a.needs)
                                     : QStringLiteral("Log in to operate");
            // Four users and thirteen actions make 52 rows, named like "vic Open" or "nobody Stop
            // All".
            QTest::addRow("%s %s", *user.name ? user.name : "nobody", a.name)
                << QString::fromLatin1(user.name) << a.action << allowed << refusal;
        }
    }
}

void TestAccessControl::roleGating()
{
    QFETCH(QString, user);
    QFETCH(AccessAction, action);
    QFETCH(bool, allowed);
    QFETCH(QString, refusal);
    QVERIFY(start({"USERS_FILE " + usersPath}));
    if (!user.isEmpty())
        QCOMPARE(control->session()->logIn(user, (user + "-pw").toUtf8()),
                 UserSession::Check::Passed);
    // The origin is left at its default, the panel, where a missing right gives NeedsRole and not
    // Refused.
    const AccessDecision decision = control->check(request(action));
    QCOMPARE(decision.allowed(), allowed);
    QCOMPARE(decision.verdict, allowed ? Verdict::Allowed : Verdict::NeedsRole);
    QCOMPARE(decision.text, refusal);
    // A reply is meant for another client, so a decision about the panel has none even when it
    // refuses.
    QVERIFY(decision.reply.isEmpty());
}

// Without a users file there are no roles and no confirmations. Each action is tried from the
// panel, a client and a timer, with the valve name that other tests list and with the release flag
// set, and has to be allowed.
void TestAccessControl::withoutUsersEverythingActsAsBefore()
{
    QVERIFY(start({}));
    QVERIFY(!control->hasUsers());
    for (const Action &a : actions)
        for (Origin origin : {Origin::Panel, Origin::Remote, Origin::Automatic})
            QVERIFY2(control->check(request(a.action, origin, "3", true)).allowed(), a.name);
    // With nobody to name, the line begins with "Operator:" alone.
    QCOMPARE(control->journalLine(QStringLiteral("Stop All")),
             QStringLiteral("Operator: Stop All"));
    // Allowed checks have left nothing in the journal.
    QVERIFY(journal.isEmpty());
}

void TestAccessControl::confirmation_data()
{
    // These lines are added to USERS_FILE and "CONFIRM_VALVE 3", which confirmation() gives to
    // every row. It also logs in alice, an operator, so the role is never the reason for a verdict
    // here.
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<Origin>("origin");
    QTest::addColumn<AccessAction>("action");
    QTest::addColumn<QString>("valve");
    QTest::addColumn<bool>("releasesStopAll");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("journal");
    const QStringList none;
    const QStringList release{"CONFIRM_STOP_ALL_RELEASE"};
    const QStringList remoteMay{"CONFIRM_REMOTE allow"};
    const QString atPanel = "Er:needs confirmation at the panel";
    const AccessAction open = AccessAction::OpenValve;

    QTest::newRow("open listed valve at panel")
        << none << Origin::Panel << open << "3" << false << Verdict::NeedsConfirmation << ""
        << "";
    QTest::newRow("open another valve at panel")
        << none << Origin::Panel << open << "4" << false << Verdict::Allowed << ""
        << "";
    // Names are compared as text, not as numbers: "03" is not valve "3".
    QTest::newRow("valve names are exact")
        << none << Origin::Panel << open << "03" << false << Verdict::Allowed << ""
        << "";
    // The list of valves concerns opening only; closing one of them must not wait for a second
    // person.
    QTest::newRow("close listed valve at panel")
        << none << Origin::Panel << AccessAction::CloseValve << "3" << false << Verdict::Allowed
        << ""
        << "";
    // Stop All goes through even with the rule on and the release flag set.
    QTest::newRow("stop all") << release << Origin::Panel << AccessAction::StopAll << "" << true
                              << Verdict::Allowed << ""
                              << "";
    // Another client is refused at once instead of being held. The reply is for the client, and
    // the journal line names its command and its name, not the valve.
    QTest::newRow("open listed valve remotely")
        << none << Origin::Remote << open << "3" << false << Verdict::Refused << atPanel
        << "Refused SetGas from [term1]: needs confirmation at the panel";
    // CONFIRM_REMOTE allow lets clients pass the rule without a confirmation.
    QTest::newRow("open listed valve remotely, allowed")
        << remoteMay << Origin::Remote << open << "3" << false << Verdict::Allowed << ""
        << "";
    QTest::newRow("open another valve remotely")
        << none << Origin::Remote << open << "4" << false << Verdict::Allowed << ""
        << "";
    // The same line does nothing for timers. Their journal entry has no client to name, so it
    // gives the description of the action and "(automatic)".
    QTest::newRow("open listed valve by timer")
        << remoteMay << Origin::Automatic << open << "3" << false << Verdict::Refused << atPanel
        << "Refused Open [SiH4 V3] (automatic): needs confirmation at the panel";
    QTest::newRow("release without the rule")
        << none << Origin::Panel << open << "4" << true << Verdict::Allowed << ""
        << "";
    // No valve is named here: the release flag alone calls for the confirmation, for a set point
    // as well as for an opening.
    QTest::newRow("release at panel") << release << Origin::Panel << AccessAction::SetPoint << ""
                                      << true << Verdict::NeedsConfirmation << ""
                                      << "";
    QTest::newRow("release remotely")
        << release << Origin::Remote << open << "4" << true << Verdict::Refused << atPanel
        << "Refused SetGas from [term1]: needs confirmation at the panel";
    // The rule is on, but the request releases nothing and no Stop All was noted, so there is
    // nothing to confirm.
    QTest::newRow("open after release")
        << release << Origin::Panel << open << "4" << false << Verdict::Allowed << ""
        << "";
}

void TestAccessControl::confirmation()
{
    QFETCH(QStringList, extra);
    QFETCH(Origin, origin);
    QFETCH(AccessAction, action);
    QFETCH(QString, valve);
    QFETCH(bool, releasesStopAll);
    QFETCH(Verdict, verdict);
    QFETCH(QString, reply);
    // This local variable hides the member of the same name. It is the line expected in the
    // decision itself, not one sent by the signal.
    QFETCH(QString, journal);
    QVERIFY(start(QStringList{"USERS_FILE " + usersPath, "CONFIRM_VALVE 3"} + extra));
    QCOMPARE(control->session()->logIn(QStringLiteral("alice"), "alice-pw"),
             UserSession::Check::Passed);
    const AccessDecision decision = control->check(request(action, origin, valve, releasesStopAll));
    QCOMPARE(decision.verdict, verdict);
    QCOMPARE(decision.reply, reply);
    QCOMPARE(decision.journal, journal);
    // Whatever is not simply allowed must carry a text to show.
    QCOMPARE(decision.text.isEmpty(), verdict == Verdict::Allowed);
}

void TestAccessControl::secondPerson_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<AccessControl::Confirmation>("result");
    using C = AccessControl::Confirmation;
    QTest::newRow("another operator") << "bob" << QByteArray("bob-pw") << C::Confirmed;
    QTest::newRow("an engineer") << "erin" << QByteArray("erin-pw") << C::Confirmed;
    // The password is right, but the person logged in cannot be the second person too.
    QTest::newRow("the same person") << "alice" << QByteArray("alice-pw") << C::SamePerson;
    QTest::newRow("a viewer") << "vic" << QByteArray("vic-pw") << C::RoleTooLow;
    // The password is judged before the role: RoleTooLow is for a viewer who gave the right one,
    // so a wrong one tells nothing about the role.
    QTest::newRow("a viewer, wrong password") << "vic" << QByteArray("x") << C::Refused;
    // This is a valid password, but of another user.
    QTest::newRow("wrong password") << "bob" << QByteArray("alice-pw") << C::Refused;
    // An unknown name gives the same result as a wrong password.
    QTest::newRow("no such user") << "mallory" << QByteArray("bob-pw") << C::Refused;
}

void TestAccessControl::secondPerson()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, password);
    QFETCH(AccessControl::Confirmation, result);
    QVERIFY(start({"USERS_FILE " + usersPath, "CONFIRM_VALVE 3"}));
    QCOMPARE(control->session()->logIn(QStringLiteral("alice"), "alice-pw"),
             UserSession::Check::Passed);
    QCOMPARE(control->confirm(name, password), result);
    // Confirming must not change who is logged in, whatever its result.
    QCOMPARE(control->session()->userName(), QStringLiteral("alice"));
    if (result == AccessControl::Confirmation::Confirmed)
        QCOMPARE(control->journalLine(QStringLiteral("Open [SiH4 V1]"), name),
                 "Operator alice, confirmed by " + name + ": Open [SiH4 V1]");
}

void TestAccessControl::localMode()
{
    QVERIFY(start({"USERS_FILE " + usersPath, "REMOTE_DEFAULT local"}));
    QSignalSpy switched(control.get(), &AccessControl::remoteModeChanged);
    QVERIFY(!control->isRemoteAllowed());
    // Nobody is logged in yet: local mode is the reason given to a client, not a missing role.
    const AccessDecision refused =
        control->check(request(AccessAction::SetPoint, Origin::Remote));
    QCOMPARE(refused.verdict, Verdict::Refused);
    QCOMPARE(refused.reply, QStringLiteral("Er:panel in local mode"));
    QCOMPARE(refused.journal, QStringLiteral("Refused SetGas from [term1]: panel in local mode"));
    // The panel's own timers and its users are not other clients.
    QVERIFY(control->check(request(AccessAction::OpenValve, Origin::Automatic)).allowed());
    QCOMPARE(control->session()->logIn(QStringLiteral("alice"), "alice-pw"),
             UserSession::Check::Passed);
    QVERIFY(control->check(request(AccessAction::OpenValve)).allowed());

    control->session()->logOut();
    QCOMPARE(control->session()->logIn(QStringLiteral("vic"), "vic-pw"),
             UserSession::Check::Passed);
    // Switching the mode needs an operator. The refusal must also leave the mode as it was, which
    // the next line checks.
    QCOMPARE(control->setRemoteAllowed(true).verdict, Verdict::NeedsRole);
    QVERIFY(!control->isRemoteAllowed());
    QCOMPARE(control->session()->logIn(QStringLiteral("alice"), "alice-pw"),
             UserSession::Check::Passed);
    // Forgets what was journaled up to here, so that the comparison below sees the mode switches
    // alone.
    journal.clear();
    QVERIFY(control->setRemoteAllowed(true).allowed());
    // Allowing what is allowed already succeeds but is no change, so it must add neither a journal
    // line nor a signal. The three calls therefore leave two lines and two signals.
    QVERIFY(control->setRemoteAllowed(true).allowed());
    QVERIFY(control->check(request(AccessAction::SetPoint, Origin::Remote)).allowed());
    QVERIFY(control->setRemoteAllowed(false).allowed());
    QCOMPARE(journal,
             QStringList({"Operator alice: Remote allowed", "Operator alice: Local only"}));
    QCOMPARE(switched.size(), 2);
}

void TestAccessControl::stopAllHoldsUntilARelease()
{
    QVERIFY(start({"USERS_FILE " + usersPath, "CONFIRM_STOP_ALL_RELEASE"}));
    QCOMPARE(control->session()->logIn(QStringLiteral("alice"), "alice-pw"),
             UserSession::Check::Passed);
    // Before a Stop All the rule holds nothing back.
    QVERIFY(control->check(request(AccessAction::OpenValve, Origin::Panel, "4")).allowed());
    control->noteStopAll();
    QVERIFY(control->isStopAllHeld());

    // These requests do not set the release flag; the noted Stop All is enough to make actions
    // that let gas flow wait for a confirmation.
    for (AccessAction flow :
         {AccessAction::OpenValve, AccessAction::SetPoint, AccessAction::Ramp,
          AccessAction::Dose, AccessAction::Sequence})
        QCOMPARE(control->check(request(flow, Origin::Panel, "4")).verdict,
                 Verdict::NeedsConfirmation);
    // Actions that start no flow by these rules stay free during the hold, Purge among them.
    for (AccessAction safe : {AccessAction::CloseValve, AccessAction::AcknowledgeAlarm,
                                AccessAction::StopAll, AccessAction::Purge})
        QVERIFY(control->check(request(safe, Origin::Panel, "4")).allowed());
    // A timer cannot wait for a second person, so its opening is refused and journaled instead of
    // held.
    const AccessDecision timer =
        control->check(request(AccessAction::OpenValve, Origin::Automatic, "4"));
    QCOMPARE(timer.verdict, Verdict::Refused);
    QCOMPARE(timer.journal,
             QStringLiteral("Refused Open [SiH4 V4] (automatic): needs confirmation at the panel"));
    QCOMPARE(control->check(request(AccessAction::SetPoint, Origin::Remote)).reply,
             QStringLiteral("Er:needs confirmation at the panel"));

    // Carrying out a closing does not end the hold; carrying out an opening does. The checks above
    // have not ended it either: it takes noteDone(), so an action that was only asked about
    // releases nothing.
    control->noteDone(request(AccessAction::CloseValve, Origin::Panel, "4"));
    QVERIFY(control->isStopAllHeld());
    control->noteDone(request(AccessAction::OpenValve, Origin::Panel, "4"));
    QVERIFY(!control->isStopAllHeld());
    // With the hold gone, timers may open valves again without a confirmation.
    QVERIFY(control->check(request(AccessAction::OpenValve, Origin::Automatic, "4")).allowed());
}

// Nobody at the panel is asked on behalf of another client or a timer: they
// are let through or refused at once, with an answer and a journal line.
void TestAccessControl::otherClientsAndTimersNeverWaitForThePanel()
{
    const QString users = "USERS_FILE " + usersPath;
    // From no users at all to every confirmation rule, with and without leave for clients, and
    // local mode.
    const QList<QStringList> configs{
        {},
        {users},
        {users, "CONFIRM_VALVE 3", "CONFIRM_STOP_ALL_RELEASE"},
        {users, "CONFIRM_VALVE 3", "CONFIRM_STOP_ALL_RELEASE", "CONFIRM_REMOTE allow"},
        {users, "CONFIRM_VALVE 3", "REMOTE_DEFAULT local"},
    };
    for (const QStringList &config : configs) {
        for (bool held : {false, true}) {
            // QtTest calls init() once for the whole function, so each round calls it here to get
            // a control without the state of the last one.
            init();
            QVERIFY(start(config));
            if (held)
                control->noteStopAll();
            for (const Action &a : actions) {
                for (Origin origin : {Origin::Remote, Origin::Automatic}) {
                    // Valve 3 is on the list in the last three configurations, valve 4 in none.
                    // Five configurations, held or not, thirteen actions, two origins and two
                    // valves make 520 checks.
                    for (const QString &valve : {QStringLiteral("3"), QStringLiteral("4")}) {
                        const AccessDecision d = control->check(request(a.action, origin, valve));
                        const QString row = config.join(", ") + " / " + a.name;
                        // NeedsRole and NeedsConfirmation both call for someone at the panel, so
                        // neither may come back here, even though nobody is logged in.
                        QVERIFY2(d.verdict == Verdict::Allowed || d.verdict == Verdict::Refused,
                                 qPrintable(row));
                        if (d.verdict == Verdict::Refused) {
                            QVERIFY2(d.reply.startsWith(QStringLiteral("Er:")), qPrintable(row));
                            QVERIFY2(!d.journal.isEmpty(), qPrintable(row));
                        }
                    }
                }
            }
        }
    }
}

// The counterpart of stopAllHoldsUntilARelease(): without CONFIRM_STOP_ALL_RELEASE a noted Stop
// All changes no verdict, neither at the panel nor for a client, while the rule for valve 3 goes
// on working.
void TestAccessControl::stopAllHoldsNothingWithoutTheRule()
{
    QVERIFY(start({"USERS_FILE " + usersPath, "CONFIRM_VALVE 3"}));
    QCOMPARE(control->session()->logIn(QStringLiteral("alice"), "alice-pw"),
             UserSession::Check::Passed);
    control->noteStopAll();
    QVERIFY(control->check(request(AccessAction::OpenValve, Origin::Panel, "4")).allowed());
    QVERIFY(control->check(request(AccessAction::SetPoint, Origin::Remote)).allowed());
    QCOMPARE(control->check(request(AccessAction::OpenValve, Origin::Panel, "3")).verdict,
             Verdict::NeedsConfirmation);
}

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAccessControl)
#include "tst_accesscontrol.moc"
