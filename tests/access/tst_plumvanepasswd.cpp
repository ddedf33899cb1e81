// plumvane-passwd run as a process, the password on standard input: the file
// it writes is one the panel reads, and its hashes verify the right password.
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include "access/passwordhash.h"
#include "access/usersfile.h"
#include "accessfixture.h"

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

struct Run
{
    // Stays -1 when the program did not start, timed out or crashed, so such a run can pass for
    // neither success (0) nor a refusal (2).
    int status = -1;
    QString output;
};

// Standard error is merged into the output, so the text of a refusal can be checked there. Waits
// are bounded: 10 s to start, 30 s to finish.
Run passwd(const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(PLUMVANE_PASSWD_PATH), arguments);
    if (!process.waitForStarted(10000))
        return {};
    process.write(input);
    // The end of input has to be signalled, or a program still reading would wait until the
    // time-out; the "no newline" and "no input" rows depend on it.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        // Killed and waited for, so no running process is left when the QProcess is destroyed.
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// Raw bytes, to show that a line or a whole file was left untouched. A file that cannot be opened
// reads as empty.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each case runs the real program on a file in a directory of its own, then checks the outcome
// through its output, the raw file or the panel's own UsersFile and PasswordHash. init() also runs
// before each data row, so no row sees the file of another.
class TestPlumvanePasswd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void addedUserVerifiesOnlyItsPassword_data();
    void addedUserVerifiesOnlyItsPassword();
    void changeKeepsTheOtherLines();
    void removeTakesOneUser();
    void mendsLoosePermissions();
    void refusals_data();
    void refusals();

private:
    UsersFile readBack();

    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

void TestPlumvanePasswd::init()
{
    dir = std::make_unique<QTemporaryDir>();
    // Only the name: the file does not exist until a case or the program writes it.
    path = dir->filePath(QStringLiteral("users"));
}

UsersFile TestPlumvanePasswd::readBack()
{
    UsersFile file;
    QString error;
    if (!file.read(path, &error))
        qWarning("%s", qPrintable(error));
    return file;
}

// input is what the program reads, password what must verify afterwards. One line ending, with or
// without a carriage return, is cut off; blanks at either end belong to the password, and a second
// line is ignored.
void TestPlumvanePasswd::addedUserVerifiesOnlyItsPassword_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("password");
    QTest::newRow("plain") << QByteArray("s3cret\n") << QByteArray("s3cret");
    QTest::newRow("no newline") << QByteArray("s3cret") << QByteArray("s3cret");
    QTest::newRow("carriage return") << QByteArray("s3cret\r\n") << QByteArray("s3cret");
    QTest::newRow("blanks kept") << QByteArray(" two words \n") << QByteArray(" two words ");
    QTest::newRow("utf-8") << QByteArray("パスワード\n") << QByteArray("パスワード");
    QTest::newRow("first line only") << QByteArray("first\nsecond\n") << QByteArray("first");
}

void TestPlumvanePasswd::addedUserVerifiesOnlyItsPassword()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, password);
    const Run run = passwd({path, QStringLiteral("alice"), QStringLiteral("operator")}, input);
    QVERIFY2(run.status == 0, qPrintable(run.output));
    QCOMPARE(modeOf(path), ownerOnly);
    const UsersFile file = readBack();
    QCOMPARE(file.users().size(), 1);
    const UsersFile::User &alice = file.users().first();
    QCOMPARE(alice.name, QStringLiteral("alice"));
    QCOMPARE(alice.role, Role::Operator);
    QVERIFY(!alice.hash.contains(password));
    QVERIFY(PasswordHash::verify(alice.hash, password));
    // Near misses: for "s3cret" these are "s3cretx", "s3cre" and the empty password. chopped()
    // takes off a byte, so in the utf-8 row it cuts a character in two.
    QVERIFY(!PasswordHash::verify(alice.hash, password + "x"));
    QVERIFY(!PasswordHash::verify(alice.hash, password.chopped(1)));
    QVERIFY(!PasswordHash::verify(alice.hash, QByteArray()));
}

void TestPlumvanePasswd::changeKeepsTheOtherLines()
{
    QStringList lines = testUserLines();
    lines.insert(0, QStringLiteral("# panel users"));
    QVERIFY(writeFile(path, lines));
    const Run run = passwd({path, QStringLiteral("bob"), QStringLiteral("engineer")}, "new-pw\n");
    QVERIFY2(run.status == 0, qPrintable(run.output));
    const QList<QByteArray> after = fileBytes(path).split('\n');
    QCOMPARE(after.at(0), lines.at(0).toUtf8());
    QCOMPARE(after.at(1), lines.at(1).toUtf8());
    // The comment line moves the users down by one, which puts bob at index 2. His role and hash
    // change in place.
    QVERIFY(after.at(2).startsWith("bob engineer $argon2id$"));
    QCOMPARE(after.at(3), lines.at(3).toUtf8());
    const UsersFile file = readBack();
    // Still the four test users: bob is replaced, not added, and the comment is not a user.
    QCOMPARE(file.users().size(), 4);
    QVERIFY(PasswordHash::verify(file.find(QStringLiteral("bob"))->hash, "new-pw"));
    QVERIFY(!PasswordHash::verify(file.find(QStringLiteral("bob"))->hash, "bob-pw"));
}

void TestPlumvanePasswd::removeTakesOneUser()
{
    QVERIFY(writeFile(path, testUserLines()));
    const Run run = passwd({QStringLiteral("--remove"), path, QStringLiteral("bob")});
    QVERIFY2(run.status == 0, qPrintable(run.output));
    const UsersFile file = readBack();
    QCOMPARE(file.users().size(), 3);
    QVERIFY(!file.find(QStringLiteral("bob")));
    QVERIFY(file.find(QStringLiteral("alice")));
}

void TestPlumvanePasswd::mendsLoosePermissions()
{
    // Starts readable by everyone, so the check below shows that a rewrite tightens the
    // permissions instead of keeping them.
    QVERIFY(writeFile(path, testUserLines(),
                      ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const Run run = passwd({path, QStringLiteral("carol"), QStringLiteral("viewer")}, "c\n");
    QVERIFY2(run.status == 0, qPrintable(run.output));
    QCOMPARE(modeOf(path), ownerOnly);
    QCOMPARE(readBack().users().size(), 5);
}

// arguments leaves out the file, which refusals() puts in. BAD never reaches the program: it asks
// refusals() for a file whose second line has an unknown role, hence the 2 in the expected
// message.
void TestPlumvanePasswd::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown role") << QStringList{"alice", "admin"} << QByteArray("pw\n")
                                  << "unknown role [admin]";
    QTest::newRow("bad name") << QStringList{"al ice", "operator"} << QByteArray("pw\n")
                              << "the name [al ice] may hold only";
    QTest::newRow("empty password")
        << QStringList{"alice", "operator"} << QByteArray("\n") << "the password is empty";
    QTest::newRow("no input") << QStringList{"alice", "operator"} << QByteArray()
                              << "the password is empty";
    QTest::newRow("long password")
        << QStringList{"alice", "operator"} << QByteArray(2000, 'p') << "at most 1024 bytes";
    QTest::newRow("no role") << QStringList{"alice"} << QByteArray("pw\n")
                             << "usage: plumvane-passwd FILE NAME ROLE";
    QTest::newRow("remove with role") << QStringList{"--remove", "alice", "operator"}
                                      << QByteArray() << "usage: plumvane-passwd --remove";
    QTest::newRow("remove nobody")
        << QStringList{"--remove", "mallory"} << QByteArray() << "no user [mallory] in";
    QTest::newRow("bad line in file") << QStringList{"alice", "operator", "BAD"}
                                      << QByteArray("pw\n") << ":2: unknown role [admin]";
}

// Each refusal leaves the file as it was.
void TestPlumvanePasswd::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    QStringList lines = testUserLines();
    if (arguments.removeAll(QStringLiteral("BAD")))
        lines.insert(1, QStringLiteral("carol admin ") + QString::fromLatin1(hashOf("x")));
    QVERIFY(writeFile(path, lines));
    const QByteArray before = fileBytes(path);
    // The file goes first, but after --remove when that is given: {"--remove", "mallory"} becomes
    // {"--remove", path, "mallory"}.
    arguments.insert(arguments.startsWith(QStringLiteral("--remove")) ? 1 : 0, path);
    const Run run = passwd(arguments, input);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.output.startsWith(QStringLiteral("plumvane-passwd: ")), qPrintable(run.output));
    QVERIFY2(run.output.contains(message), qPrintable(run.output));
    QCOMPARE(fileBytes(path), before);
}

QTEST_GUILESS_MAIN(TestPlumvanePasswd)
#include "tst_plumvanepasswd.moc"
