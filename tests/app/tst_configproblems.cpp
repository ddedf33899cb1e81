/*
 * Checks that mistakes in a configuration are told in full, with the file and line. Most tests
 * write small files into a Fixture, make its directory the current one, read them into the global
 * config and compare the messages of ConfigProblems::of(). The last one runs the program itself
 * with --check-config and checks its output and exit status. Another searches the sources for the
 * keywords they read and compares them with the known ones.
 */
#include <QtTest>

#include "access/passwordhash.h"
#include "app/configproblems.h"
#include "config/config.h"

namespace {

// A main file with one mistake, and a file it may include.
struct Fixture
{
    // Must stay above main, whose initial value is made from it. The directory and its files go
    // when the Fixture does.
    QTemporaryDir dir;
    QString main = dir.filePath(QStringLiteral("plant.cfg"));

    // Replaces a file of the same name. A failed open leaves only this function, so the test goes
    // on, marked as failed.
    void write(const QString &name, const QString &text)
    {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
};

const char plantLines[] = "VALVE 1 \"0 0 1 1\" Ar 1.0 L1 VB ch1 10 10 4 4\n"
                          "MFC 1 \"0 0 1 1\" Ar 1.0 M1 MB ch1 10 20 4 4 0.01 1\n";

} // namespace

// Each mistake a newcomer makes, told with the file and line it stands on.
class TestConfigProblems : public QObject
{
    Q_OBJECT

private slots:
    // config is one global object; without this, the devices and problems of one row would show up
    // in the next.
    void cleanup();
    void mistakes_data();
    void mistakes();
    void includedFilesKeepTheirOwnLines();
    void everyKeywordReadIsKnown();
    void usersFileAsTheStartReadsIt_data();
    void usersFileAsTheStartReadsIt();
    void checkConfigExitStatus_data();
    void checkConfigExitStatus();
};

void TestConfigProblems::cleanup()
{
    config.clear();
}

void TestConfigProblems::mistakes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");

    // Most rows expect one message, on the line just after the two correct ones.
    const auto at3 = [](const QString &text) { return QStringList{"plant.cfg:3: " + text}; };
    // A number in hexadecimal is no mistake.
    QTest::newRow("clean") << "KAVIX_PORT 0x17A9" << QStringList();
    QTest::newRow("known settings") << "DEVICE_POLL 2.5\nVALVE_PANEL 1" << QStringList();
    QTest::newRow("misspelt keyword")
        << "VALEV 2 \"0 0 1 1\" Ar 1.0 L2 VB ch2 10 10 4 4" << at3("Unknown keyword VALEV");
    // Keywords are matched with their case.
    QTest::newRow("keyword in lower case")
        << "kavix_ip 127.0.0.1" << at3("Unknown keyword kavix_ip");
    QTest::newRow("decimal comma")
        << "VALVE 2 \"0 1 1 1\" Ar 1,0 L2 VB ch2 10 10 4 4"
        << at3("Doubting VALVE [2 \"0 1 1 1\" Ar 1,0 L2 VB ch2 10 10 4 4] : \"1,0\" is not a "
               "number");
    QTest::newRow("letter O for zero")
        << "MFC 2 \"1 0 1 1\" Ar 1.0 M2 MB ch2 1OO 20 4 4 0.01 1"
        << at3("Doubting MFC [2 \"1 0 1 1\" Ar 1.0 M2 MB ch2 1OO 20 4 4 0.01 1] : \"1OO\" is not "
               "a number");
    QTest::newRow("position without quotes")
        << "NODE 5 Ar 1.0 N5 10 x 4 4"
        << at3("Doubting NODE [5 Ar 1.0 N5 10 x 4 4] : \"x\" is not a number");
    QTest::newRow("setting not a number")
        << "DISP_WIDTH 2OO" << at3("Doubting DISP_WIDTH [2OO] : \"2OO\" is not a number");
    QTest::newRow("missing include")
        << "INCLUDE gone.cfg" << at3("Can't include config file : gone.cfg");
    QTest::newRow("sensor with falling limits")
        << "SENSOR GD1 gd gas ppm - - 50 25 1 1 1 1"
        << at3("Skipping SENSOR [GD1 gd gas ppm - - 50 25 1 1 1 1] : the limits do not rise: "
               "HIGH_LIMIT 25");
    QTest::newRow("trip of a missing sensor")
        << "TRIP GD9 HH 1" << at3("Skipping TRIP [GD9 HH 1] : no sensor GD9");
    QTest::newRow("link to a missing device")
        << "CONNECT VALVE 1 MFC 9" << at3("Skipping CONNECT [VALVE 1 MFC 9] : no device MFC 9");
    QTest::newRow("channel of a missing device")
        << "KAVIX_CH LineA VALVE 4" << at3("Skipping KAVIX_CH [LineA VALVE 4] : no device VALVE 4");
    // VALVE 1 exists, so only the 7 may be named.
    QTest::newRow("exclusive with a missing valve")
        << "EXCLUSIVE 1 7" << at3("Doubting EXCLUSIVE [1 7] : no device VALVE 7");
    QTest::newRow("timed action of a missing valve")
        << "TIME_TO_CLOSE VALVE 8 1.5"
        << at3("Skipping TIME_TO_CLOSE [VALVE 8 1.5] : no device VALVE 8");
    // Both are told, each with its own line: the first mistake doesn't stop the check.
    QTest::newRow("two mistakes on two lines")
        << "VALEV 2\nCONNECT VALVE 1 MFC 9"
        << QStringList{"plant.cfg:3: Unknown keyword VALEV",
                       "plant.cfg:4: Skipping CONNECT [VALVE 1 MFC 9] : no device MFC 9"};
}

void TestConfigProblems::mistakes()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);

    Fixture files;
    files.write(QStringLiteral("plant.cfg"), QString::fromLatin1(plantLines) + line + '\n');
    // The file is then read by its bare name, which is why the messages begin with "plant.cfg" and
    // not with a temporary path.
    QDir::setCurrent(files.dir.path());
    // Reading succeeds even with mistakes in the file; they are told only by the messages.
    QVERIFY(config.readFile(QStringLiteral("plant.cfg")));
    QCOMPARE(ConfigProblems::of(config).messages(), expected);
}

// In reading order: an included file where its INCLUDE stands.
void TestConfigProblems::includedFilesKeepTheirOwnLines()
{
    Fixture files;
    files.write(QStringLiteral("plant.cfg"),
                QStringLiteral("INCLUDE part.cfg\nVALEV 1\nINCLUDE gone.cfg\n"));
    files.write(QStringLiteral("part.cfg"), QStringLiteral("# the valves\nVALVE 1 \"x\"\n"));
    QDir::setCurrent(files.dir.path());
    QVERIFY(config.readFile(QStringLiteral("plant.cfg")));
    QCOMPARE(ConfigProblems::of(config).messages(),
             (QStringList{"part.cfg:2: Doubting VALVE [1 \"x\"] : \"x\" is not a number",
                          "plant.cfg:2: Unknown keyword VALEV",
                          "plant.cfg:3: Can't include config file : gone.cfg"}));
}

// A keyword a part of the program reads but the list lacks would be called
// unknown on every start.
void TestConfigProblems::everyKeywordReadIsKnown()
{
    // Finds calls such as value(QStringLiteral("DISP_WIDTH")) and captures the keyword. One that
    // is read in another way, for example through a variable, is not seen. The raw string needs
    // the delimiter "re" because the pattern itself contains a bracket followed by a quote, which
    // would end it early.
    static const QRegularExpression lookup(
        R"re((?:value|valueLines|lines)\((?:QStringLiteral|QLatin1String)\("([A-Z][A-Z0-9_]*)")re");
    // Looks at .cpp files only, so keywords read in a header are not checked.
    QDirIterator sources(PLUMVANE_SOURCE_DIR "/src", {"*.cpp"}, QDir::Files,
                         QDirIterator::Subdirectories);
    QStringList unknown;
    int seen = 0;
    while (sources.hasNext()) {
        QFile file(sources.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : lookup.globalMatch(text)) {
            ++seen;
            if (!ConfigProblems::knownKeywords().contains(match.captured(1)))
                unknown << match.captured(1) + " in " + file.fileName();
        }
    }
    // Had the pattern or the path stopped matching, nothing would be unknown and the test would
    // pass without having checked anything.
    QVERIFY(seen > 20);
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join("; ")));
}

void TestConfigProblems::usersFileAsTheStartReadsIt_data()
{
    QTest::addColumn<QByteArray>("users");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<QString>("expected");

    const int ownerOnly = int(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray good = "alice operator " + PasswordHash::make("alice-pw") + '\n';
    QTest::newRow("good") << good << ownerOnly << QString();
    // A null array means that no users file is written at all.
    QTest::newRow("missing") << QByteArray() << ownerOnly
                             << "plant.cfg:3: The users file [users] does not exist";
    QTest::newRow("readable by others")
        << good << int(ownerOnly | QFile::ReadOther)
        << "plant.cfg:3: The users file [users] may be read or changed by others than its "
           "owner; make it owner-only (chmod 600)";
    // Two places are given: the USERS_FILE line in plant.cfg, then the line within the users file.
    QTest::newRow("bad line") << QByteArray("alice operator\n") << ownerOnly
                              << "plant.cfg:3: users:1: expected a name, a role and a password "
                                 "hash";
}

void TestConfigProblems::usersFileAsTheStartReadsIt()
{
    QFETCH(QByteArray, users);
    QFETCH(int, permissions);
    QFETCH(QString, expected);

    Fixture files;
    files.write(QStringLiteral("plant.cfg"),
                QString::fromLatin1(plantLines) + QStringLiteral("USERS_FILE users\n"));
    if (!users.isNull()) {
        files.write(QStringLiteral("users"), QString::fromLatin1(users));
        // Set after writing, as a new file's permissions depend on the umask of whoever runs the
        // test.
        QVERIFY(
            QFile::setPermissions(files.dir.filePath("users"), QFile::Permissions(permissions)));
    }
    QDir::setCurrent(files.dir.path());
    QVERIFY(config.readFile(QStringLiteral("plant.cfg")));
    QCOMPARE(ConfigProblems::of(config).messages(),
             expected.isEmpty() ? QStringList() : QStringList{expected});
}

// The status is 0 without problems, 1 with any number of them and 2 if the file can't be read. The
// last line of the output sums up, with "problem" or "problems" to suit the number.
void TestConfigProblems::checkConfigExitStatus_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("lastLine");

    QTest::newRow("clean") << QString::fromLatin1(plantLines) << 0 << "No configuration problems";
    QTest::newRow("one problem") << "VALEV 1\n" << 1 << "1 configuration problem";
    QTest::newRow("two problems") << "VALEV 1\nDISP_WIDTH 1,5\n" << 1 << "2 configuration problems";
    QTest::newRow("missing users file") << "USERS_FILE gone.users\n"
                                        << 1 << "1 configuration problem";
    // A null text means that plant.cfg is not written; an empty last line means that nothing is
    // expected on standard output.
    QTest::newRow("no file") << QString() << 2 << QString();
}

// Run as a script would before a start: no display, one answer, a status.
void TestConfigProblems::checkConfigExitStatus()
{
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QString, lastLine);

    Fixture files;
    if (!text.isNull())
        files.write(QStringLiteral("plant.cfg"), text);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // Asks for the platform that can't start without a display, whatever the test run itself uses,
    // so any attempt to open a window ends the program with an error.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(files.dir.path());
    // The expected lines are in English, hence -e.
    program.start(PLUMVANE_BINARY_DIR "/Plumvane", {"--check-config", "-c", "plant.cfg", "-e"});
    QVERIFY2(program.waitForFinished(), "Plumvane did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), status);
    const QStringList out =
        QString::fromUtf8(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Without a file there is no answer to give: the complaint goes to standard error and names
    // the file.
    if (lastLine.isEmpty()) {
        QVERIFY(out.isEmpty());
        QVERIFY(program.readAllStandardError().contains("plant.cfg"));
    } else {
        QCOMPARE(out.last(), lastLine);
        // Each problem has one line before the summary. "2 configuration problems" starts with 2,
        // so 3 lines are expected; a clean file has the summary alone.
        QCOMPARE(out.size() - 1, status ? lastLine.section(' ', 0, 0).toInt() : 0);
    }
    // Nothing but the answer: no log written beside the file.
    QCOMPARE(QDir(files.dir.path()).entryList(QDir::Files),
             text.isNull() ? QStringList() : QStringList{"plant.cfg"});
}

QTEST_GUILESS_MAIN(TestConfigProblems)
#include "tst_configproblems.moc"
