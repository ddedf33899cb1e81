/*
 * Checks how Config reads files and how configFromArguments() reads a command line. Most tests
 * write small files into one temporary folder, read them with readFile() and compare value(), the
 * first word of a key's last line, and valueLines(), the text after the key for each of its lines
 * in reading order. Functions ending in _data supply the rows for the test of the same name. Where
 * the parser has to refuse something, ignoreMessage() comes before the read, and the test fails if
 * that message does not appear.
 */
#include <QtTest>

#include <sys/stat.h>

#include "commandline.h"
#include "config/config.h"

namespace {

// The file is closed, and so flushed, when the function returns; readFile() then finds the whole
// text. Opening for writing empties an existing file, so rows of one test can reuse a name. A
// failed QVERIFY leaves only this helper, and the calling test goes on, marked as failed.
void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write(text.toUtf8());
}

} // namespace

class TestConfig : public QObject
{
    Q_OBJECT

private slots:
    void repeatedKeys();
    void caseRules();
    void commentBlocks_data();
    void commentBlocks();
    void includeOrder();
    void includeLoops_data();
    void includeLoops();
    void includeThroughLinks_data();
    void includeThroughLinks();
    void includeDepth_data();
    void includeDepth();
    void missingFile();
    void includesOnlyRegularFiles_data();
    void includesOnlyRegularFiles();
    void skipsOverlongLines_data();
    void skipsOverlongLines();
    void manyKeys();
    void commandLine_data();
    void commandLine();

private:
    // One folder for the whole run: files of earlier tests and rows are still there, which is why
    // each test uses file names of its own.
    QTemporaryDir dir;
};

void TestConfig::repeatedKeys()
{
    const QString path = dir.filePath("repeat.cfg");
    writeFile(path, "KAVIX_PORT 6000 a\n  \n# note\nKAVIX_PORT 6001 b # tail\nEMPTY\n");
    Config c;
    QVERIFY(c.readFile(path));
    QCOMPARE(c.value("KAVIX_PORT", "x"), QString("6001"));
    // Lines keep the blank after the key and lose everything from the # on: "KAVIX_PORT 6001 b #
    // tail" is stored as " 6001 b ". The line of blanks and the comment line add nothing.
    QCOMPARE(c.valueLines("KAVIX_PORT"), QStringList({" 6000 a", " 6001 b "}));
    // A key without a value is still present, so value() gives an empty string; the default is
    // only for a key that never occurred.
    QCOMPARE(c.value("EMPTY", "default"), QString());
    QCOMPARE(c.valueLines("EMPTY"), QStringList({""}));
    QCOMPARE(c.value("MISSING", "default"), QString("default"));
    QVERIFY(c.valueLines("MISSING").isEmpty());
}

void TestConfig::caseRules()
{
    const QString inc = dir.filePath("case-inc.cfg");
    writeFile(inc, "FROM_INCLUDE 1\n");
    const QString path = dir.filePath("case.cfg");
    // Keys are told apart by case, so Valve is not found as VALVE, but the directives INCLUDE and
    // %COMMENT work in lower case too. HIDDEN lies between the two comment lines and is dropped.
    writeFile(path, QString("Valve 1\ninclude %1\n%comment 1\nHIDDEN 1\n%COMMENT 0\n"
                            "VALUE \"a # b\" c\n")
                        .arg(inc));
    Config c;
    QVERIFY(c.readFile(path));
    QVERIFY(c.valueLines("VALVE").isEmpty());
    QCOMPARE(c.valueLines("Valve").size(), 1);
    QCOMPARE(c.value("FROM_INCLUDE", ""), QString("1"));
    QCOMPARE(c.value("HIDDEN", "none"), QString("none"));
    // Quotes hold a value together: the blanks and the # inside belong to it, and the c behind the
    // closing quote is not part of it.
    QCOMPARE(c.value("VALUE", ""), QString("a # b"));
}

void TestConfig::commentBlocks_data()
{
    QTest::addColumn<QString>("closer");
    QTest::newRow("0") << "0";
    QTest::newRow("2") << "2";
    // Anything but 1 ends a block: "2" and "off" must work just as "0" does.
    QTest::newRow("not a number") << "off";
}

void TestConfig::commentBlocks()
{
    QFETCH(QString, closer);
    const QString path = dir.filePath("block.cfg");
    // Blocks do not nest. The second %COMMENT 1 opens no inner block, so the one closing line is
    // enough: A is read, B and C are skipped, D is read again.
    writeFile(path,
              QString("A 1\n%COMMENT 1\nB 1\n%COMMENT 1\nC 1\n%COMMENT %1\nD 1\n").arg(closer));
    Config c;
    QVERIFY(c.readFile(path));
    QCOMPARE(c.value("A", ""), QString("1"));
    QCOMPARE(c.value("B", "-"), QString("-"));
    QCOMPARE(c.value("C", "-"), QString("-"));
    QCOMPARE(c.value("D", "-"), QString("1"));
    // A closing line is itself stored like any other setting.
    QCOMPARE(c.value("%COMMENT", "-"), closer);
}

void TestConfig::includeOrder()
{
    const QString inner = dir.filePath("inner.cfg");
    // The block opened here is never closed. It must end with its file, or " after" in the outer
    // file would be lost.
    writeFile(inner, "LINE inner\n%COMMENT 1\nLINE hidden\n");
    const QString outer = dir.filePath("outer.cfg");
    writeFile(outer, QString("LINE before\nINCLUDE %1\nLINE after\n").arg(inner));
    Config c;
    QVERIFY(c.readFile(outer));
    QCOMPARE(c.valueLines("LINE"), QStringList({" before", " inner", " after"}));
}

void TestConfig::includeLoops_data()
{
    QTest::addColumn<int>("chainLength");
    QTest::newRow("self") << 1;
    QTest::newRow("through another") << 2;
    QTest::newRow("through three") << 3;
}

// The files form a ring, the last one including the first. With length 2, file 0 includes file 1,
// whose include of file 0 is refused; reading then goes on behind each INCLUDE. The lines are "
// 0", " 1", " after1", " after0".
void TestConfig::includeLoops()
{
    QFETCH(int, chainLength);
    for (int i = 0; i < chainLength; ++i) {
        // The remainder closes the ring: for length 3, file 2 names file 0, and for length 1 the
        // file names itself.
        const QString next =
            dir.filePath(QString("loop%1-%2.cfg").arg(chainLength).arg((i + 1) % chainLength));
        writeFile(dir.filePath(QString("loop%1-%2.cfg").arg(chainLength).arg(i)),
                  QString("LINE %1\nINCLUDE %2\nLINE after%1\n").arg(i).arg(next));
    }
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Can't include config file again : "));
    Config c;
    QVERIFY(c.readFile(dir.filePath(QString("loop%1-0.cfg").arg(chainLength))));
    QStringList expected;
    for (int i = 0; i < chainLength; ++i)
        expected << QString(" %1").arg(i);
    // The ends of the files come in reverse, since the innermost file is finished first.
    for (int i = chainLength - 1; i >= 0; --i)
        expected << QString(" after%1").arg(i);
    QCOMPARE(c.valueLines("LINE"), expected);
}

void TestConfig::includeThroughLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::newRow("link to itself") << "self-link.cfg"
                                    << "linked.cfg";
    QTest::newRow("link to its folder") << "folder-link"
                                        << ".";
}

// Under another name the file is still the one being read: refused at once,
// not read a second time (which would build every device in it twice).
void TestConfig::includeThroughLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    const QString path = dir.filePath("linked.cfg");
    // QFile::link() does not replace an existing name, so a link left there is removed first.
    QFile::remove(dir.filePath(link));
    // The target is relative and so is resolved from the folder the link lies in. The link may be
    // made before linked.cfg is written, as a symbolic link need not point to an existing file.
    QVERIFY(QFile::link(target, dir.filePath(link)));
    // The second row links to the folder itself, so folder-link/linked.cfg leads back to the file
    // being read.
    const QString included = target == "." ? link + "/linked.cfg" : link;
    writeFile(path, QString("LINE 1\nINCLUDE %1\nLINE 2\n").arg(dir.filePath(included)));
    // The message gives the name as the INCLUDE line has it, not the file it leads to.
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable("Can't include config file again : " + dir.filePath(included)));
    Config c;
    QVERIFY(c.readFile(path));
    QCOMPARE(c.valueLines("LINE"), QStringList({" 1", " 2"}));
}

void TestConfig::includeDepth_data()
{
    QTest::addColumn<int>("levels");
    // 64 is the deepest level still read; 65 is the first that has to be refused.
    QTest::newRow("64 levels") << 64;
    QTest::newRow("65 levels") << 65;
    // Without the limit all of them are read in one chain of calls (20 000
    // exhaust the stack; fewer keep the test quick).
    QTest::newRow("2000 levels") << 2000;
}

// Level N includes level N + 1; the file read is level 0.
void TestConfig::includeDepth()
{
    QFETCH(int, levels);
    const auto level = [&](int n) {
        return dir.filePath(QString("deep%1-%2.cfg").arg(levels).arg(n));
    };
    // Writes levels + 1 files, as the file read first counts as level 0; the last one includes
    // nothing and so has no AFTER line.
    for (int n = 0; n <= levels; ++n)
        writeFile(
            level(n),
            n < levels
                ? QString("# level %1\nLINE %1\nINCLUDE %2\nAFTER %1\n").arg(n).arg(level(n + 1))
                : QString("LINE %1\n").arg(n));
    // The deepest level that is read. For 64 levels that is 64, which gives 65 LINE entries and 64
    // AFTER entries. For 65 and 2000 levels it is again 64, but that file has an AFTER line too,
    // so both counts are 65.
    const int read = qMin(levels, Config::maxIncludeDepth);
    if (levels > Config::maxIncludeDepth)
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(QString("Can't include config file deeper than 64 levels : "
                                                "%1 (%2 line 3)")
                                            .arg(level(read + 1), level(read))));
    Config c;
    QVERIFY(c.readFile(level(0)));
    const QStringList lines = c.valueLines("LINE");
    QCOMPARE(lines.size(), read + 1);
    QCOMPARE(lines.last(), QString(" %1").arg(read));
    QCOMPARE(c.valueLines("AFTER").size(), qMin(levels, read + 1));
    // The outermost file finishes last, so its AFTER is the one that value() returns. It also
    // shows that reading went back up through every level after a refusal.
    QCOMPARE(c.value("AFTER", ""), QString("0"));
}

void TestConfig::missingFile()
{
    Config c;
    QTest::ignoreMessage(QtDebugMsg, "Can't open config file : ");
    QVERIFY(!c.readFile(QString()));
    const QString path = dir.filePath("with-missing.cfg");
    writeFile(path, "A 1\nINCLUDE nowhere.cfg\nB 2\n");
    QTest::ignoreMessage(QtDebugMsg, "Can't open config file : nowhere.cfg");
    // A missing include is reported but does not make the outer file fail: the result is true, and
    // B behind the INCLUDE is read.
    QVERIFY(c.readFile(path));
    QCOMPARE(c.value("B", ""), QString("2"));
}

void TestConfig::includesOnlyRegularFiles_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("/dev/zero") << "/dev/zero";
    QTest::newRow("directory") << "subdir";
    QTest::newRow("symbolic link to /dev/zero") << "zero-link";
}

// Each would make start-up wait or read without end.
void TestConfig::includesOnlyRegularFiles()
{
    QFETCH(QString, target);
    // The folder is shared by all rows, so from the second row on these entries exist already and
    // the calls change nothing. Their results are therefore not checked.
    QDir(dir.path()).mkpath("subdir");
    ::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600);
    QFile::link("/dev/zero", dir.filePath("zero-link"));
    // /dev/zero is taken as it stands; the other targets lie in the temporary folder.
    const QString included = target.startsWith('/') ? target : dir.filePath(target);
    const QString path = dir.filePath("irregular.cfg");
    writeFile(path, QString("A 1\nINCLUDE %1\nB 2\n").arg(included));
    Config c;
    // For the symbolic link the message gives the link's own name, although the refusal is due to
    // what it points to.
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable("Can't include config file, not a regular file : " + included));
    QVERIFY(c.readFile(path));
    QCOMPARE(c.value("A", ""), QString("1"));
    QCOMPARE(c.value("B", ""), QString("2"));
}

void TestConfig::skipsOverlongLines_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("lastLine");
    // The size is that of the whole line, key and blank included but without the line feed. A line
    // of exactly 65536 characters is kept, and one more character makes it too long.
    QTest::newRow("65536 characters") << 65536 << true << false;
    QTest::newRow("65537 characters") << 65537 << false << false;
    QTest::newRow("twice the limit and one") << 2 * 65537 << false << false;
    QTest::newRow("1 MiB") << 1024 * 1024 << false << false;
    QTest::newRow("1 MiB, last line without a line feed") << 1024 * 1024 << false << true;
}

void TestConfig::skipsOverlongLines()
{
    QFETCH(int, size);
    QFETCH(bool, kept);
    QFETCH(bool, lastLine);
    QString longLine = "LONG ";
    // Fills up to the wanted size: for 65536 that is the 5 characters of "LONG " and 65531 times
    // x.
    longLine += QString(size - longLine.size(), 'x');
    const QString path = dir.filePath("long.cfg");
    writeFile(path, lastLine ? "A 1\n" + longLine : "A 1\n" + longLine + "\nB 2\n");
    if (!kept)
        QTest::ignoreMessage(
            QtDebugMsg,
            qPrintable("Skipping a line longer than 65536 characters in config file : " + path));
    Config c;
    QVERIFY(c.readFile(path));
    QCOMPARE(c.value("A", ""), QString("1"));
    // A skipped line must not take its neighbours with it: A before and B after it are still read.
    // In the row without a final line feed there is no B, so the default is returned.
    QCOMPARE(c.value("B", ""), QString(lastLine ? "" : "2"));
    QCOMPARE(c.valueLines("LONG").size(), kept ? 1 : 0);
    // Only the 4 letters of the key are taken off and the blank stays: 65536 characters leave
    // 65532.
    if (kept)
        QCOMPARE(c.valueLines("LONG").first().size(), size - 4);
}

// Storing is linear in the number of keys; bench-parse has the figure.
void TestConfig::manyKeys()
{
    const int count = 100000;
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString("KEY%1 %1\n").arg(i);
    text += "KEY7 again\n";
    const QString path = dir.filePath("many.cfg");
    writeFile(path, text);
    Config c;
    QVERIFY(c.readFile(path));
    // Steps of 997 sample 101 keys from 0 to 99700. KEY7 is not among them, so its repeated line
    // does not disturb the loop, and the last key is checked on its own below.
    for (int i = 0; i < count; i += 997)
        QCOMPARE(c.value(QString("KEY%1").arg(i), ""), QString::number(i));
    QCOMPARE(c.value("KEY7", ""), QString("again"));
    QCOMPARE(c.valueLines("KEY7"), QStringList({" 7", " again"}));
    QCOMPARE(c.value("KEY99999", ""), QString("99999"));
}

void TestConfig::commandLine_data()
{
    // value is the one argument after the key; rest is all arguments up to the next option, joined
    // by blanks.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("rest");

    QTest::newRow("value and rest") << QStringList{"prog", "-x", "1", "2", "3"} << "-x"
                                    << "1"
                                    << "1 2 3";
    QTest::newRow("negative number value") << QStringList{"prog", "-x", "-5"} << "-x"
                                           << "-5"
                                           << "";
    QTest::newRow("negative fraction value") << QStringList{"prog", "-x", "-.5"} << "-x"
                                             << "-.5"
                                             << "";
    // A negative number is stored both ways: as the value of the option before it and as a key of
    // its own, so a lookup of "-5" finds it.
    QTest::newRow("negative number is a key too") << QStringList{"prog", "-x", "-5"} << "-5"
                                                  << ""
                                                  << "";
    // An argument such as -e starts a new option and is not taken as the value of -c.
    QTest::newRow("option after option") << QStringList{"prog", "-c", "-e"} << "-c"
                                         << ""
                                         << "";
    QTest::newRow("last argument") << QStringList{"prog", "-c"} << "-c"
                                   << ""
                                   << "";
    // An argument is not split at its blanks, unlike an unquoted value in a file.
    QTest::newRow("value with blank") << QStringList{"prog", "-c", "my plant.cfg"} << "-c"
                                      << "my plant.cfg"
                                      << "my plant.cfg";
    QTest::newRow("last occurrence wins")
        << QStringList{"prog", "-c", "a.cfg", "-c", "b.cfg"} << "-c"
        << "b.cfg"
        << "b.cfg";
    // Keys from the command line keep their dash. The lookup of KAVIX_IP in the test must
    // therefore still give its default.
    QTest::newRow("dash key kept") << QStringList{"prog", "-KAVIX_IP", "10.0.0.1"} << "-KAVIX_IP"
                                   << "10.0.0.1"
                                   << "10.0.0.1";
    QTest::newRow("lone dash") << QStringList{"prog", "-"} << "-"
                               << ""
                               << "";
}

void TestConfig::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, rest);
    const Config c = configFromArguments(args);
    // No row expects "missing", so an option without a value must be stored as present and empty.
    QCOMPARE(c.value(key, "missing"), value);
    // last() needs a list that is not empty, which holds because each row asks for a key that its
    // arguments contain. Unlike lines from a file, these have no leading blank.
    QCOMPARE(c.valueLines(key).last(), rest);
    QCOMPARE(c.value("KAVIX_IP", "unchanged"), QString("unchanged"));
}

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
