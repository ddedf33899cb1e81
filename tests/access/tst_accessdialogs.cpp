// The log-in and confirmation dialogs: they stay open with the reason until
// a name and password pass, and never keep a password in their fields. The
// user menu, the status-bar switch and the input that keeps a session open.
#include <QtTest>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "access/accesscontrol.h"
#include "access/inputactivity.h"
#include "access/accesssettings.h"
#include "access/usersession.h"
#include "access/widgets/accessstatus.h"
#include "access/widgets/confirmationdialog.h"
#include "access/widgets/logindialog.h"
#include "access/widgets/usermenu.h"
#include "accessfixture.h"

namespace {

// Drives the dialogs, the user menu, the status widget and the input watcher by filling fields and
// clicking buttons, then checks both what is shown and what the session holds. The helpers find
// widgets by object name, so renaming one such as "password" or "message" breaks these tests at
// run time and not the build. One users file serves the whole run, while init() starts a new
// AccessControl on it for each test, so that no log-in or lock-out reaches the next.
void enter(QDialog *dialog, const QString &name, const QString &password)
{
    dialog->findChild<QLineEdit *>(QStringLiteral("name"))->setText(name);
    dialog->findChild<QLineEdit *>(QStringLiteral("password"))->setText(password);
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
}

QString message(QDialog *dialog)
{
    return dialog->findChild<QLabel *>(QStringLiteral("message"))->text();
}

QString passwordField(QDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("password"))->text();
}

} // namespace

// Qt Test runs the private slots in declared order, initTestCase() once and init() before each
// test function and each data row. A slot ending in _data fills the table for the test of the same
// name.
class TestAccessDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void passwordsAreNotShown();
    void logInStaysOpenUntilItPasses();
    void logInTellsOfTheLockOut();
    void cancelledLogInChangesNothing();
    void confirmationAsksForAnotherPerson_data();
    void confirmationAsksForAnotherPerson();
    void confirmationPasses();
    void userMenuFollowsTheSession();
    void userMenuWithoutUsers();
    void statusShowsUserAndSwitchesRemote();
    void inputKeepsTheSessionOpen();

private:
    QTemporaryDir dir;
    QString usersPath;
    // Owns the session that the widgets point to. The tests keep those widgets local, so they are
    // gone before init() replaces this object.
    std::unique_ptr<AccessControl> control;
};

void TestAccessDialogs::initTestCase()
{
    usersPath = dir.filePath(QStringLiteral("users"));
    QVERIFY(writeFile(usersPath, testUserLines()));
}

void TestAccessDialogs::init()
{
    // Replacing the control drops the user and the failed log-ins of the test before. Without it,
    // bob would still be locked from logInTellsOfTheLockOut() when confirmationPasses() needs him.
    control = std::make_unique<AccessControl>();
    AccessSettings settings;
    settings.usersFile = usersPath;
    settings.confirmValves = QStringList{QStringLiteral("1")};
    QString error;
    QVERIFY2(control->start(settings, &error), qPrintable(error));
}

void TestAccessDialogs::passwordsAreNotShown()
{
    LoginDialog login(control->session());
    ConfirmationDialog confirmation(control.get(), QStringLiteral("Open [SiH4 V1]"));
    for (QDialog *dialog : {static_cast<QDialog *>(&login), static_cast<QDialog *>(&confirmation)})
        QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("password"))->echoMode(),
                 QLineEdit::Password);
}

void TestAccessDialogs::logInStaysOpenUntilItPasses()
{
    LoginDialog dialog(control->session());
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // open() returns at once; exec() would wait in its own event loop and the lines below would
    // not run until the dialog closed.
    dialog.open();
    // The password is a valid one, but of another user, so the refusal shows that name and
    // password are checked as a pair.
    enter(&dialog, QStringLiteral("alice"), QStringLiteral("bob-pw"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(message(&dialog), QStringLiteral("Wrong name or password"));
    QVERIFY(passwordField(&dialog).isEmpty());
    QVERIFY(!control->session()->isLoggedIn());

    // The same dialog takes the second try. The blanks around the name are dropped: the session
    // ends up with "alice".
    enter(&dialog, QStringLiteral(" alice "), QStringLiteral("alice-pw"));
    QCOMPARE(accepted.size(), 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(control->session()->userName(), QStringLiteral("alice"));
    QVERIFY(passwordField(&dialog).isEmpty());
}

void TestAccessDialogs::logInTellsOfTheLockOut()
{
    LoginDialog dialog(control->session());
    dialog.open();
    for (int i = 0; i < UserSession::maxFailures; ++i)
        enter(&dialog, QStringLiteral("bob"), QStringLiteral("guess"));
    // The try that reaches maxFailures already shows the lock-out instead of the usual reason, so
    // no further try is needed to see it.
    QCOMPARE(message(&dialog),
             QStringLiteral("Too many failed log-ins: [bob] is locked for 5 min"));
    enter(&dialog, QStringLiteral("bob"), QStringLiteral("bob-pw"));
    QVERIFY(dialog.isVisible());
    QVERIFY(!control->session()->isLoggedIn());
}

void TestAccessDialogs::cancelledLogInChangesNothing()
{
    LoginDialog dialog(control->session());
    dialog.open();
    // Both fields hold a valid pair, so only the choice of Cancel keeps alice from being logged
    // in.
    dialog.findChild<QLineEdit *>(QStringLiteral("name"))->setText(QStringLiteral("alice"));
    dialog.findChild<QLineEdit *>(QStringLiteral("password"))->setText(QStringLiteral("alice-pw"));
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!control->session()->isLoggedIn());
}

void TestAccessDialogs::confirmationAsksForAnotherPerson_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason");
    // The password is right and alice is the user at the panel, so the refusal is due to the
    // person alone. In the next row it is due to the role.
    QTest::newRow("same person") << "alice"
                                 << "alice-pw"
                                 << "The second person must be another user";
    QTest::newRow("viewer") << "vic"
                            << "vic-pw"
                            << "Only an operator or an engineer may confirm";
    QTest::newRow("wrong password") << "bob"
                                    << "alice-pw"
                                    << "Wrong name or password";
    QTest::newRow("no name") << ""
                             << ""
                             << "Wrong name or password";
}

void TestAccessDialogs::confirmationAsksForAnotherPerson()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, reason);
    QCOMPARE(control->session()->logIn(QStringLiteral("alice"), "alice-pw"),
             UserSession::Check::Passed);
    ConfirmationDialog dialog(control.get(), QStringLiteral("Open [SiH4 V1]"));
    dialog.open();
    enter(&dialog, name, password);
    QVERIFY(dialog.isVisible());
    QCOMPARE(message(&dialog), reason);
    QVERIFY(dialog.confirmedBy().isEmpty());
    QVERIFY(passwordField(&dialog).isEmpty());
}

void TestAccessDialogs::confirmationPasses()
{
    QCOMPARE(control->session()->logIn(QStringLiteral("alice"), "alice-pw"),
             UserSession::Check::Passed);
    ConfirmationDialog dialog(control.get(), QStringLiteral("Open [SiH4 V1]"));
    const QString question = dialog.findChild<QLabel *>(QStringLiteral("question"))->text();
    QVERIFY2(question.contains(QStringLiteral("Open [SiH4 V1]")), qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral("alice")), qPrintable(question));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.open();
    enter(&dialog, QStringLiteral("vic"), QStringLiteral("vic-pw"));
    // The refusal of vic leaves the dialog usable. Only the try by bob closes it, which gives one
    // accepted signal for two tries.
    enter(&dialog, QStringLiteral("bob"), QStringLiteral("bob-pw"));
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(dialog.confirmedBy(), QStringLiteral("bob"));
    // The user at the panel stays the one who acts.
    QCOMPARE(control->session()->userName(), QStringLiteral("alice"));
    QCOMPARE(control->journalLine(QStringLiteral("Open [SiH4 V1]"), dialog.confirmedBy()),
             QStringLiteral("Operator alice, confirmed by bob: Open [SiH4 V1]"));
}

void TestAccessDialogs::userMenuFollowsTheSession()
{
    QWidget window;
    UserMenu menu(control.get(), &window);
    QCOMPARE(menu.title(), QStringLiteral("User"));
    QVERIFY(menu.logInAction()->isEnabled());
    QVERIFY(!menu.logOutAction()->isEnabled());
    QVERIFY(!menu.lockAction()->isEnabled());

    menu.logInAction()->trigger();
    auto *dialog = window.findChild<LoginDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    enter(dialog, QStringLiteral("alice"), QStringLiteral("alice-pw"));
    QVERIFY(control->session()->isLoggedIn());
    QVERIFY(menu.logOutAction()->isEnabled());
    QVERIFY(menu.lockAction()->isEnabled());
    // The closed dialog is deleted later, from the event loop, so the check is repeated while
    // events run. The pointer above must not be used from here on.
    QTRY_VERIFY(!window.findChild<LoginDialog *>());

    QSignalSpy journal(control.get(), &AccessControl::journal);
    menu.lockAction()->trigger();
    QVERIFY(!control->session()->isLoggedIn());
    QVERIFY(!menu.lockAction()->isEnabled());
    QCOMPARE(journal.size(), 1);
    // The line names alice although her session has ended by now, so her name has to be taken
    // before the lock clears it.
    QCOMPARE(journal.first().first().toString(), QStringLiteral("Operator alice: Lock"));
    QCOMPARE(control->session()->logIn(QStringLiteral("bob"), "bob-pw"),
             UserSession::Check::Passed);
    menu.logOutAction()->trigger();
    QCOMPARE(journal.last().first().toString(), QStringLiteral("Operator bob: Log Out"));
}

void TestAccessDialogs::userMenuWithoutUsers()
{
    // Not started, so it has no users file. With nobody who could log in, even Log In is disabled.
    AccessControl open;
    UserMenu menu(&open);
    QVERIFY(!menu.logInAction()->isEnabled());
    QVERIFY(!menu.logOutAction()->isEnabled());
    QVERIFY(!menu.lockAction()->isEnabled());
}

void TestAccessDialogs::statusShowsUserAndSwitchesRemote()
{
    AccessStatus status(control.get());
    auto *user = status.findChild<QLabel *>(QStringLiteral("user"));
    auto *remote = status.findChild<QPushButton *>(QStringLiteral("remote"));
    QCOMPARE(user->text(), QStringLiteral("Not logged in"));
    QCOMPARE(remote->text(), QStringLiteral("Remote: allowed"));

    QSignalSpy refused(&status, &AccessStatus::refused);
    remote->click();
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().first().toString(), QStringLiteral("Log in to operate"));
    QVERIFY(control->isRemoteAllowed());

    QCOMPARE(control->session()->logIn(QStringLiteral("erin"), "erin-pw"),
             UserSession::Check::Passed);
    QCOMPARE(user->text(), QStringLiteral("erin (engineer)"));
    remote->click();
    QVERIFY(!control->isRemoteAllowed());
    QCOMPARE(remote->text(), QStringLiteral("Local only"));
    control->session()->logOut();
    QCOMPARE(user->text(), QStringLiteral("Not logged in"));
    // The switch belongs to the panel and not to the session: logging out does not allow remote
    // again.
    QCOMPARE(remote->text(), QStringLiteral("Local only"));
    QCOMPARE(refused.size(), 1);
}

void TestAccessDialogs::inputKeepsTheSessionOpen()
{
    qint64 clock = 0;
    UserSession *session = control->session();
    // Time passes only when the test adds milliseconds to this variable. It is set before the
    // log-in, so that log-in and idle checks use the same clock.
    session->setClock([&clock] { return clock; });
    InputActivity activity(session);
    // A filter on the application sees the events of its widgets, so the field needs no connection
    // to the activity object.
    qApp->installEventFilter(&activity);
    QLineEdit field;
    field.show();
    QCOMPARE(session->logIn(QStringLiteral("alice"), "alice-pw"), UserSession::Check::Passed);
    // Each key press comes 9 min after the input before it, within the limit of 10 min. After
    // three rounds the clock is at 27 min, where a session counted from the log-in alone would
    // have ended.
    for (int i = 0; i < 3; ++i) {
        clock += 9 * 60 * 1000;
        QTest::keyClick(&field, Qt::Key_A);
        session->checkIdle();
    }
    QTest::mouseClick(&field, Qt::LeftButton);
    // The last input was at 1620000 ms. At 2219999 ms, 599999 ms later, the session still holds;
    // one more millisecond makes 600000 and ends it, so reaching the limit is enough.
    clock += 10 * 60 * 1000 - 1;
    session->checkIdle();
    QVERIFY(session->isLoggedIn());
    clock += 1;
    session->checkIdle();
    QVERIFY(!session->isLoggedIn());
    qApp->removeEventFilter(&activity);
}

QTEST_MAIN(TestAccessDialogs)
#include "tst_accessdialogs.moc"
