// The users file: what the panel accepts, what stops its start, and how the
// file is rewritten.
#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

#include "access/usersfile.h"
#include "accessfixture.h"

namespace {

// Read and write for the owner and nothing for anyone else. write() has to leave a file in exactly
// this mode, and refusedFile_data() adds one bit at a time to it to get a mode that read() turns
// down.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Blank lines and the piece after the last newline are dropped, so sizes and positions in the
// result count only lines with content. A file that can't be opened gives an empty list, which
// then fails the caller's size or content check.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestUsersFile : public QObject
{
    Q_OBJECT

private slots:
    void readsUsersBesideCommentsAndBlankLines();
    void badLineNamesFileAndLine_data();
    void badLineNamesFileAndLine();
    void refusedFile_data();
    void refusedFile();
    void rewriteKeepsOtherLinesAndIsOwnerOnly();
    void removeKeepsTheRest();
    void editingStartsFromNoFile();

private:
    // One directory serves the whole run, as no init() makes a fresh one. Each test therefore
    // keeps to file names of its own, so that a file left by one can't change the result of
    // another.
    QTemporaryDir dir;
};

void TestUsersFile::readsUsersBesideCommentsAndBlankLines()
{
    const QString path = dir.filePath(QStringLiteral("users"));
    QStringList lines = testUserLines();
    lines.insert(0, QStringLiteral("# panel users"));
    // With the comment already at 0 and alice at 1, the blank line lands at 2 and pushes bob to 3,
    // the line changed next.
    lines.insert(2, QString());
    // Bob's line gets leading blanks, tabs between its words and a carriage return at its end, as
    // from an editor with other line endings. The parser has to strip the return, or it would
    // count as part of the hash and the line would be refused.
    lines[3] = QStringLiteral("  ") + lines[3].replace(QLatin1Char(' '), QLatin1Char('\t')) +
               QStringLiteral("\r");
    QVERIFY(writeFile(path, lines));

    UsersFile file;
    QString error;
    QVERIFY2(file.read(path, &error), qPrintable(error));
    // Four users out of six lines: neither the comment nor the blank line may count as one.
    QCOMPARE(file.users().size(), 4);
    QCOMPARE(file.users().at(1).name, QStringLiteral("bob"));
    QCOMPARE(file.find(QStringLiteral("erin"))->role, Role::Engineer);
    QCOMPARE(file.find(QStringLiteral("vic"))->role, Role::Viewer);
    QCOMPARE(file.find(QStringLiteral("alice"))->hash, hashOf("alice-pw"));
    // Names are compared with their case, so alice isn't found as Alice.
    QVERIFY(!file.find(QStringLiteral("Alice")));
}

void TestUsersFile::badLineNamesFileAndLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");
    // A well-formed hash, so that the rows using it can fail only for the name, the role or the
    // number of words.
    const QString hash = QString::fromLatin1(hashOf("x"));
    QTest::newRow("name only") << "carol"
                               << "expected a name, a role and a password hash";
    QTest::newRow("no hash") << "carol operator"
                             << "expected a name, a role and a password hash";
    // A fourth word is refused with the same message as a missing one: a line has exactly three.
    QTest::newRow("blank in hash") << "carol operator " + hash + " extra"
                                   << "expected a name, a role and a password hash";
    QTest::newRow("unknown role")
        << "carol admin " + hash << "unknown role [admin]; roles are viewer, operator and engineer";
    // Roles are matched with their case. The expected text is only the start of the message, which
    // is enough because the test looks for it with contains().
    QTest::newRow("role in capitals") << "carol Operator " + hash << "unknown role [Operator]";
    QTest::newRow("colon in name")
        << "carol: operator " + hash << "the name [carol:] may hold only";
    // All 65 characters are plain letters, so it's the length that gets this name refused, in the
    // words used for a forbidden character.
    QTest::newRow("name too long")
        << QString(65, QLatin1Char('c')) + " operator " + hash << "may hold only";
    QTest::newRow("clear password") << "carol operator secret"
                                    << "not an Argon2id password hash";
    // The shape is right and only the variant differs: argon2i isn't taken for argon2id.
    QTest::newRow("argon2i hash") << "carol operator $argon2i$v=19$m=4096,t=3,p=1$c2FsdA$aGFzaA"
                                  << "not an Argon2id password hash";
    QTest::newRow("named twice") << "alice engineer " + hash << "the user [alice] is named twice";
}

// The bad line comes third, after a comment and a good user.
void TestUsersFile::badLineNamesFileAndLine()
{
    QFETCH(QString, line);
    QFETCH(QString, message);
    const QString path = dir.filePath(QStringLiteral("bad"));
    QVERIFY(writeFile(
        path, {QStringLiteral("# users"), testUserLines().at(0), line, testUserLines().at(1)}));
    UsersFile file;
    QString error;
    QVERIFY(!file.read(path, &error));
    QVERIFY2(error.startsWith(path + QStringLiteral(":3: ")), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

// The flags travel as an int, which refusedFile() turns back into permissions. A value of -1 means
// that no file is written at all.
void TestUsersFile::refusedFile_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<QString>("message");
    const QStringList good = testUserLines();
    QTest::newRow("missing") << QStringList() << -1 << "does not exist";
    QTest::newRow("group may read") << good << int(ownerOnly | QFileDevice::ReadGroup)
                                    << "may be read or changed by others than its owner";
    QTest::newRow("others may read") << good << int(ownerOnly | QFileDevice::ReadOther)
                                     << "may be read or changed by others than its owner";
    QTest::newRow("group may write") << good << int(ownerOnly | QFileDevice::WriteGroup)
                                     << "may be read or changed by others than its owner";
    // Two characters for the comment sign and blank plus 1048576 times x make at least 1048578
    // bytes, just over the limit. As it's a single comment line, no parse error can come first.
    QTest::newRow("too large") << QStringList{"# " + QString(UsersFile::maxFileBytes, 'x')}
                               << int(ownerOnly) << "is larger than 1048576 bytes";
    // A file without a user is an error, not an empty list: with it nobody could log in.
    QTest::newRow("comments only")
        << QStringList{QStringLiteral("# nobody yet")} << int(ownerOnly) << "holds no user";
}

void TestUsersFile::refusedFile()
{
    QFETCH(QStringList, lines);
    QFETCH(int, permissions);
    QFETCH(QString, message);
    // The row's tag gives each row its own file, so the "missing" row can't meet a file written
    // for another row.
    const QString path = dir.filePath(QStringLiteral("refused-") + QTest::currentDataTag());
    if (permissions >= 0)
        QVERIFY(writeFile(path, lines, QFileDevice::Permissions(permissions)));
    UsersFile file;
    QString error;
    QVERIFY(!file.read(path, &error));
    // Errors about the file as a whole put the path in brackets, where errors about a line start
    // with the path and the line number.
    QVERIFY2(error.contains(QLatin1Char('[') + path + QLatin1Char(']')), qPrintable(error));
    QVERIFY2(error.contains(message), qPrintable(error));
}

void TestUsersFile::rewriteKeepsOtherLinesAndIsOwnerOnly()
{
    const QString path = dir.filePath(QStringLiteral("loose"));
    const QStringList before{QStringLiteral("# panel users"), testUserLines().at(0), QString(),
                             testUserLines().at(1)};
    // read() refuses a file that group and others may read. readForEditing() has to take it all
    // the same, since rewriting it is what puts the mode right.
    QVERIFY(writeFile(path, before, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    UsersFile file;
    QString error;
    QVERIFY2(file.readForEditing(path, &error), qPrintable(error));
    // A name already in the file has its line replaced where it stands; a new name goes to the
    // end. Here alice stays second and carol comes last.
    file.setUser(testUser(QStringLiteral("alice"), Role::Engineer, "new-pw"));
    file.setUser(testUser(QStringLiteral("carol"), Role::Viewer, "carol-pw"));
    QVERIFY2(file.write(path, &error), qPrintable(error));

    QCOMPARE(modeOf(path), ownerOnly);
    const QStringList after = readLines(path);
    // Comment, alice, bob and carol. readLines() skips blank lines, which is why bob is number 3
    // before the rewrite and number 2 after it.
    QCOMPARE(after.size(), 4);
    QCOMPARE(after.at(0), before.at(0));
    QCOMPARE(after.at(1), "alice engineer " + QString::fromLatin1(hashOf("new-pw")));
    QCOMPARE(after.at(2), before.at(3));
    QVERIFY(after.at(3).startsWith(QStringLiteral("carol viewer $argon2id$")));

    // Reading back with the strict read() checks mode and syntax together: it would refuse the
    // file if either were still wrong.
    UsersFile again;
    QVERIFY2(again.read(path, &error), qPrintable(error));
    QCOMPARE(again.users().size(), 3);
}

void TestUsersFile::removeKeepsTheRest()
{
    const QString path = dir.filePath(QStringLiteral("remove"));
    QStringList lines = testUserLines();
    lines.insert(1, QStringLiteral("# bob is on nights"));
    QVERIFY(writeFile(path, lines));
    UsersFile file;
    QString error;
    QVERIFY(file.readForEditing(path, &error));
    QVERIFY(file.removeUser(QStringLiteral("alice")));
    // Removing a name that is no longer there returns false and leaves the rest as it is.
    QVERIFY(!file.removeUser(QStringLiteral("alice")));
    // The lines are now the comment, bob, erin and vic. Erin changes from engineer to operator and
    // has to keep her place before vic.
    file.setUser(testUser(QStringLiteral("erin"), Role::Operator, "erin-pw"));
    QVERIFY(file.write(path, &error));
    const QStringList after = readLines(path);
    QCOMPARE(after.size(), 4);
    // The comment that stood between alice and bob outlives alice's removal and becomes the first
    // line.
    QCOMPARE(after.at(0), lines.at(1));
    QCOMPARE(after.at(1), lines.at(2));
    QVERIFY(after.at(2).startsWith(QStringLiteral("erin operator ")));
    QCOMPARE(after.at(3), lines.at(4));
}

void TestUsersFile::editingStartsFromNoFile()
{
    const QString path = dir.filePath(QStringLiteral("new"));
    UsersFile file;
    QString error;
    // No file counts as an empty one here, so that the first user can be added; read() refuses the
    // same case as "does not exist".
    QVERIFY(file.readForEditing(path, &error));
    QVERIFY(file.users().isEmpty());
    file.setUser(testUser(QStringLiteral("alice"), Role::Operator, "alice-pw"));
    QVERIFY(file.write(path, &error));
    QCOMPARE(modeOf(path), ownerOnly);
    // The whole line is compared, hash included, so the fixture has to give the same hash for the
    // same password each time.
    QCOMPARE(readLines(path), testUserLines().mid(0, 1));
}

QTEST_GUILESS_MAIN(TestUsersFile)
#include "tst_usersfile.moc"
