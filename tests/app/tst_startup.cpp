/*
 * Checks what the command line and the program's directory decide at startup, which configuration
 * file is read and which language is shown, and how the message log is written. The argument tests
 * are table-driven: each _data function fills the rows that the test of the same name fetches one
 * at a time. Tests that need real files share one temporary directory.
 */
#include <QtTest>

#include "app/logmessage.h"
#include "app/startup.h"
#include "commandline.h"
#include "config/config.h"

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void configFile_data();
    void configFile();
    void defaultFileFollowsLinks();
    void language_data();
    void language();
    void messageLog();

private:
    // One directory serves the whole class, so the tests use different names in it: real.cfg and
    // bin here, log.log there.
    QTemporaryDir dir;
};

void TestStartup::configFile_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("path");

    QTest::newRow("no option, no default file") << QStringList{"prog"} << "";
    QTest::newRow("-c") << QStringList{"prog", "-c", "a.cfg"} << "a.cfg";
    QTest::newRow("-c twice") << QStringList{"prog", "-c", "a.cfg", "-c", "b.cfg"} << "b.cfg";
    // -config wins over -c in either order, while of two -c options the last one wins.
    QTest::newRow("-config after -c")
        << QStringList{"prog", "-c", "y.cfg", "-config", "x.cfg"} << "x.cfg";
    QTest::newRow("-config before -c")
        << QStringList{"prog", "-config", "x.cfg", "-c", "y.cfg"} << "x.cfg";
    // The next option is not taken as the file name, so the path stays empty.
    QTest::newRow("-c without value") << QStringList{"prog", "-c", "-e"} << "";
    QTest::newRow("upper-case -C ignored") << QStringList{"prog", "-C", "a.cfg"} << "";
    QTest::newRow("blank in name") << QStringList{"prog", "-c", "my plant.cfg"} << "my plant.cfg";
}

void TestStartup::configFile()
{
    QFETCH(QStringList, args);
    QFETCH(QString, path);
    const Config settings = configFromArguments(args);
    // This directory does not exist, so no default file can turn up and the path comes from the
    // arguments alone.
    QCOMPARE(configFilePath(settings, dir.filePath("no-such-dir")), path);
}

void TestStartup::defaultFileFollowsLinks()
{
    const QString real = dir.filePath("real.cfg");
    QFile file(real);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(dir.path()).mkdir("bin"));
    QVERIFY(QFile::link(real, dir.filePath("bin/Plumvane.cfg")));
    Config settings;
    // The canonical path is expected because the temporary directory may itself be reached through
    // a link.
    QCOMPARE(configFilePath(settings, dir.filePath("bin")), QFileInfo(real).canonicalFilePath());
}

void TestStartup::language_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("japanese");

    QTest::newRow("none") << QStringList{"prog"} << true;
    QTest::newRow("-e") << QStringList{"prog", "-e"} << false;
    // The last of -e and -j decides; without either the answer is Japanese.
    QTest::newRow("-e -j") << QStringList{"prog", "-e", "-j"} << true;
    QTest::newRow("-j -e") << QStringList{"prog", "-j", "-e"} << false;
    QTest::newRow("-E") << QStringList{"prog", "-E"} << true;
    // The first argument is the program's name and must not count as an option.
    QTest::newRow("program named -e") << QStringList{"-e"} << true;
}

void TestStartup::language()
{
    QFETCH(QStringList, args);
    QFETCH(bool, japanese);
    QCOMPARE(japaneseRequested(args), japanese);
}

void TestStartup::messageLog()
{
    const QString previous = QDir::currentPath();
    // The log goes to the current directory, so this puts log.log in the temporary one.
    QVERIFY(QDir::setCurrent(dir.path()));
    logMessage("first");
    logMessage("second\nline");
    QVERIFY(QDir::setCurrent(previous));

    QFile file(dir.filePath("log.log"));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // Two messages, each ended by a line break, split into three parts, the last one empty.
    QCOMPARE(lines.size(), 3);
    const QRegularExpression stamp("^\\d{6} \\d{6}\\.\\d{3} : ");
    QVERIFY(lines.at(0).contains(QRegularExpression(stamp.pattern() + "first$")));
    // A line break in a message is written as an escape: one message, one line.
    QVERIFY(lines.at(1).contains(QRegularExpression(stamp.pattern() + "second\\\\x0aline$")));
    QCOMPARE(lines.at(2), QString());
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
