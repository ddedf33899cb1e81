// Log-in, log-out, lock-out and idle logout, with a clock the test moves,
// and the journal lines each of them writes.
#include <QtTest>

#include "access/usersession.h"
#include "accessfixture.h"

// makeSession() builds the session under test on a clock that moves only when a case adds to it,
// and collects each line of its journal signal in order. The cases then check results, userChanged
// signals and the exact journal text, with no real waiting except in the last one.
class TestUserSession : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void logInLogOutAndLockAreJournaled();
    void loggingInAnotherUserLogsTheFirstOut();
    void failuresAreJournaledWithoutPasswords_data();
    void failuresAreJournaledWithoutPasswords();
    void fiveFailuresLockTheNameForFiveMinutes();
    void aPassedLogInStartsTheCountAgain();
    void confirmationFailuresCountToo();
    void idleLogoutAfterTheConfiguredMinutes();
    void inputKeepsTheSessionOpen();
    void noIdleLogoutWithZeroMinutes();
    void idleTimerEndsTheSessionByItself();

private:
    UserSession *makeSession(int idleMinutes = 10);

    qint64 clock = 0;
    QStringList journal;
    // Owns the session; the plain pointer from makeSession() is good until the next init() or
    // makeSession().
    std::unique_ptr<UserSession> session;
};

void TestUserSession::init()
{
    clock = 1000;
    journal.clear();
    session.reset();
}

UserSession *TestUserSession::makeSession(int idleMinutes)
{
    session = std::make_unique<UserSession>(testUsers(), idleMinutes);
    session->setClock([this] { return clock; });
    connect(session.get(), &UserSession::journal, this,
            [this](const QString &line) { journal << line; });
    return session.get();
}

void TestUserSession::logInLogOutAndLockAreJournaled()
{
    UserSession *s = makeSession();
    QSignalSpy changed(s, &UserSession::userChanged);
    QVERIFY(s->hasUsers());
    QVERIFY(!s->isLoggedIn());
    // With nobody logged in the role reads Viewer, so the role alone does not tell whether there
    // is a user.
    QCOMPARE(s->role(), Role::Viewer);

    QCOMPARE(s->logIn(QStringLiteral("erin"), "erin-pw"), UserSession::Check::Passed);
    QCOMPARE(s->userName(), QStringLiteral("erin"));
    QCOMPARE(s->role(), Role::Engineer);
    s->logOut();
    QCOMPARE(s->role(), Role::Viewer);
    QCOMPARE(s->logIn(QStringLiteral("alice"), "alice-pw"), UserSession::Check::Passed);
    s->lock();
    QVERIFY(!s->isLoggedIn());
    // Nobody is logged in any more, so these two calls neither signal nor journal: two log-ins,
    // one log-out and one lock make the 4 below.
    s->logOut();
    s->lock();

    QCOMPARE(changed.size(), 4);
    QCOMPARE(journal, QStringList({"Operator erin: Log In as engineer", "Operator erin: Log Out",
                                   "Operator alice: Log In as operator", "Operator alice: Lock"}));
}

void TestUserSession::loggingInAnotherUserLogsTheFirstOut()
{
    UserSession *s = makeSession();
    QCOMPARE(s->logIn(QStringLiteral("alice"), "alice-pw"), UserSession::Check::Passed);
    // A refused attempt leaves the present user logged in; only a passed one replaces her.
    QCOMPARE(s->logIn(QStringLiteral("bob"), "wrong"), UserSession::Check::Refused);
    QCOMPARE(s->userName(), QStringLiteral("alice"));
    QCOMPARE(s->logIn(QStringLiteral("bob"), "bob-pw"), UserSession::Check::Passed);
    QCOMPARE(s->userName(), QStringLiteral("bob"));
    // Skips alice's log-in and bob's failed try. Her log-out is written before his log-in.
    QCOMPARE(journal.mid(2),
             QStringList({"Operator alice: Log Out", "Operator bob: Log In as operator"}));
}

// A known name is quoted in the journal, an unknown one is not. Names are matched by case, so
// ALICE is unknown.
void TestUserSession::failuresAreJournaledWithoutPasswords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("line");
    QTest::newRow("wrong password")
        << "alice" << QByteArray("hunter2") << "Log-in failed for [alice]";
    QTest::newRow("another user's password")
        << "alice" << QByteArray("bob-pw") << "Log-in failed for [alice]";
    QTest::newRow("empty password") << "alice" << QByteArray() << "Log-in failed for [alice]";
    QTest::newRow("name in capitals")
        << "ALICE" << QByteArray("alice-pw") << "Log-in failed for a name that is no user";
    // Typed into the name field, a password must not reach the journal.
    QTest::newRow("password as name")
        << "alice-pw" << QByteArray() << "Log-in failed for a name that is no user";
}

void TestUserSession::failuresAreJournaledWithoutPasswords()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, password);
    QFETCH(QString, line);
    UserSession *s = makeSession();
    QSignalSpy changed(s, &UserSession::userChanged);
    QCOMPARE(s->logIn(name, password), UserSession::Check::Refused);
    QVERIFY(!s->isLoggedIn());
    QCOMPARE(changed.size(), 0);
    QCOMPARE(journal, QStringList{line});
    // Skipped for an empty password, because every string contains the empty one.
    if (!password.isEmpty())
        QVERIFY(!journal.join(QLatin1Char('\n')).contains(QString::fromUtf8(password)));
}

void TestUserSession::fiveFailuresLockTheNameForFiveMinutes()
{
    UserSession *s = makeSession();
    // Starts at 1, so with a limit of 5 it makes 4 refused attempts. The fifth, below, is the one
    // that locks the name and already reports it.
    for (int i = 1; i < UserSession::maxFailures; ++i)
        QCOMPARE(s->logIn(QStringLiteral("alice"), "guess"), UserSession::Check::Refused);
    QCOMPARE(s->logIn(QStringLiteral("alice"), "guess"), UserSession::Check::LockedOut);
    QCOMPARE(journal.last(),
             QStringLiteral("Log-in for [alice] locked for 5 min after 5 failures"));
    QCOMPARE(s->lockedOutForMs(QStringLiteral("alice")), 5 * 60 * 1000);

    // Locked, the right password does not help, and another name is not locked.
    clock += 5 * 60 * 1000 - 1;
    // One millisecond before the end, at 299999 of 300000 ms. The refused attempt does not start
    // the lock again, as the name is free 1 ms later.
    QCOMPARE(s->logIn(QStringLiteral("alice"), "alice-pw"), UserSession::Check::LockedOut);
    QCOMPARE(journal.last(), QStringLiteral("Log-in for [alice] refused: locked out"));
    QCOMPARE(s->lockedOutForMs(QStringLiteral("bob")), 0);
    QCOMPARE(s->logIn(QStringLiteral("bob"), "bob-pw"), UserSession::Check::Passed);

    clock += 1;
    QCOMPARE(s->lockedOutForMs(QStringLiteral("alice")), 0);
    QCOMPARE(s->logIn(QStringLiteral("alice"), "alice-pw"), UserSession::Check::Passed);
}

void TestUserSession::aPassedLogInStartsTheCountAgain()
{
    UserSession *s = makeSession();
    for (int i = 1; i < UserSession::maxFailures; ++i)
        QCOMPARE(s->logIn(QStringLiteral("alice"), "guess"), UserSession::Check::Refused);
    QCOMPARE(s->logIn(QStringLiteral("alice"), "alice-pw"), UserSession::Check::Passed);
    // 4 failures before the log-in and 4 after it make 8, past the limit of 5, yet nothing locks
    // because the count began again at the log-in.
    for (int i = 1; i < UserSession::maxFailures; ++i)
        QCOMPARE(s->logIn(QStringLiteral("alice"), "guess"), UserSession::Check::Refused);
    QCOMPARE(s->lockedOutForMs(QStringLiteral("alice")), 0);
}

void TestUserSession::confirmationFailuresCountToo()
{
    UserSession *s = makeSession();
    for (int i = 1; i < UserSession::maxFailures; ++i)
        QCOMPARE(s->checkPassword(QStringLiteral("bob"), "guess"), UserSession::Check::Refused);
    QCOMPARE(journal.first(), QStringLiteral("Confirmation failed for [bob]"));
    // Log-ins and confirmations share one count for each name: 4 failed confirmations and this
    // failed log-in make 5, and the lock then holds for both.
    QCOMPARE(s->logIn(QStringLiteral("bob"), "guess"), UserSession::Check::LockedOut);
    QCOMPARE(s->checkPassword(QStringLiteral("bob"), "bob-pw"), UserSession::Check::LockedOut);
    QVERIFY(!s->isLoggedIn());
}

void TestUserSession::idleLogoutAfterTheConfiguredMinutes()
{
    UserSession *s = makeSession(10);
    QCOMPARE(s->logIn(QStringLiteral("alice"), "alice-pw"), UserSession::Check::Passed);
    QSignalSpy changed(s, &UserSession::userChanged);
    clock += 10 * 60 * 1000 - 1;
    s->checkIdle();
    QVERIFY(s->isLoggedIn());
    // The limit is inclusive: 599999 ms leaves the user in, 600000 ms logs her out.
    clock += 1;
    s->checkIdle();
    QVERIFY(!s->isLoggedIn());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(journal.last(), QStringLiteral("Logged out [alice] after 10 min without input"));
    s->checkIdle();
    QCOMPARE(changed.size(), 1);
}

void TestUserSession::inputKeepsTheSessionOpen()
{
    UserSession *s = makeSession(3);
    QCOMPARE(s->logIn(QStringLiteral("alice"), "alice-pw"), UserSession::Check::Passed);
    // Ten rounds of 2 min add up to 20 min against a limit of 3. Each check sees only the 2 min
    // since the log-in or the last noted input, which comes after the check.
    for (int i = 0; i < 10; ++i) {
        clock += 2 * 60 * 1000;
        s->checkIdle();
        s->noteInput();
    }
    QVERIFY(s->isLoggedIn());
    clock += 3 * 60 * 1000;
    s->checkIdle();
    QVERIFY(!s->isLoggedIn());
    QCOMPARE(journal.last(), QStringLiteral("Logged out [alice] after 3 min without input"));
}

void TestUserSession::noIdleLogoutWithZeroMinutes()
{
    UserSession *s = makeSession(0);
    QCOMPARE(s->logIn(QStringLiteral("alice"), "alice-pw"), UserSession::Check::Passed);
    // A whole day: zero minutes switches the idle log-out off instead of ending the session at
    // once.
    clock += qint64(24) * 3600 * 1000;
    s->checkIdle();
    QVERIFY(s->isLoggedIn());
}

// The one test on the real timer: the session checks by itself.
void TestUserSession::idleTimerEndsTheSessionByItself()
{
    UserSession *s = makeSession(1);
    QCOMPARE(s->logIn(QStringLiteral("alice"), "alice-pw"), UserSession::Check::Passed);
    clock += 60 * 1000;
    // checkIdle() is not called here. The macro runs the event loop, so the session's own timer
    // does it; the time-out leaves room for five of its intervals.
    QTRY_VERIFY_WITH_TIMEOUT(!s->isLoggedIn(), 5 * UserSession::idleCheckMs);
}

QTEST_GUILESS_MAIN(TestUserSession)
#include "tst_usersession.moc"
