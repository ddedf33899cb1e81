/*
 * Starts the built program with various arguments and checks what it prints, its exit status and
 * that it leaves nothing behind. answers_data() gives the arguments and the expected output;
 * answers() compares a single expected string with the whole output, and several as parts that
 * must all occur. The version is compared with the one the build passes in.
 */
#include <QtTest>

#include "app/startup.h"

// The program itself, started as a user would; no display is offered, so
// anything that tried to open a window would fail.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void versionIsTheProjectVersion();
    void answers_data();
    void answers();
};

void TestCommandLine::versionIsTheProjectVersion()
{
    QCOMPARE(programVersion(), QStringLiteral(PLUMVANE_PROJECT_VERSION));
}

void TestCommandLine::answers_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");

    const QString version = QStringLiteral("Plumvane " PLUMVANE_PROJECT_VERSION "\n");
    // The line break and blanks before -e and -j tie the match to the option list, so that a
    // mention within a sentence is not enough.
    const QStringList english{"Usage: Plumvane", "-c FILE, -config FILE",
                              "\n  -e ",         "\n  -j ",
                              "--version",       "is stored as a setting named"};
    const QStringList japanese{"使い方: Plumvane", "-c ファイル, -config ファイル",
                               "\n  -e ",          "\n  -j ",
                               "--version",        "設定として保存され"};
    QTest::newRow("--version") << QStringList{"--version"} << QStringList{version};
    // The configuration file doesn't exist, yet the version must be printed without trying to read
    // it.
    QTest::newRow("--version after options")
        << QStringList{"-c", "no-such.cfg", "-e", "--version"} << QStringList{version};
    // Without a language option the help is in Japanese.
    QTest::newRow("--help") << QStringList{"--help"} << japanese;
    QTest::newRow("-h") << QStringList{"-h"} << japanese;
    QTest::newRow("-e --help") << QStringList{"-e", "--help"} << english;
    // The language options count even after -h, and the last of them wins.
    QTest::newRow("-h -j -e") << QStringList{"-h", "-j", "-e"} << english;
    // -h is not taken as the file name for -c.
    QTest::newRow("-c -h: no value, so help") << QStringList{"-c", "-h", "-e"} << english;
}

void TestCommandLine::answers()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);

    QTemporaryDir workDir;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // Forces the platform that needs a display. An offscreen setting inherited from the test run
    // would let a window open unnoticed.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(environment);
    // An empty directory of its own, so that any file the program writes shows up in the listing
    // at the end.
    program.setWorkingDirectory(workDir.path());
    program.start(PLUMVANE_BINARY_DIR "/Plumvane", args);
    QVERIFY2(program.waitForFinished(), "Plumvane did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    // One expected string is the whole answer, so extra output fails the test.
    if (expected.size() == 1)
        QCOMPARE(out, expected.first());
    for (const QString &part : expected)
        QVERIFY2(out.contains(part), qPrintable(part));
    // No configuration read, no window, no log written.
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), QString());
    QCOMPARE(QDir(workDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
