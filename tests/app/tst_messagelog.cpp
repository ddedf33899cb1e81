/*
 * Drives the message log through the global logMessage() and logMessageLimited() and checks what
 * reaches the installed MessageLog. init() installs a new one that writes log.log in a fresh
 * temporary directory, and its lineWritten signal fills the lines member, so tests can look at
 * both the signal and the file. cleanup() expects that same sink to be installed still, so a test
 * that swaps it must put it back.
 */
#include <QtTest>

#include "app/logmessage.h"
#include "app/messagelog.h"
#include "app/startup.h"
#include "commandline.h"
#include "config/config.h"

namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text of a line, without its time stamp.
QString textOf(const QString &line)
{
    // Cuts at the first separator only, so a later " : " in the message itself is kept.
    return line.section(QStringLiteral(" : "), 1);
}

} // namespace

// The message log's sink, its escapes, its rotation and its rate limit.
class TestMessageLog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void swappedSinkEmitsEachLine();
    void escapesControls_data();
    void escapesControls();
    void rotatesFromSettings_data();
    void rotatesFromSettings();
    void limitsPerKindAndSender();
    void heldBackCountWrittenAtTheEnd();

private:
    QTemporaryDir *dir = nullptr;
    MessageLog *log = nullptr;
    QStringList lines;
};

void TestMessageLog::init()
{
    dir = new QTemporaryDir;
    QVERIFY(QDir::setCurrent(dir->path()));
    log = new MessageLog(dir->filePath("log.log"));
    connect(log, &MessageLog::lineWritten, this, [this](const QString &line) { lines << line; });
    lines.clear();
    // setMessageLog() returns the sink it replaces; null here shows that the test before left none
    // installed.
    QVERIFY(!setMessageLog(log));
}

void TestMessageLog::cleanup()
{
    // Uninstalls the sink before deleting it, so no message can go to a deleted object.
    QCOMPARE(setMessageLog(nullptr), log);
    delete log;
    log = nullptr;
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    delete dir;
    dir = nullptr;
}

void TestMessageLog::swappedSinkEmitsEachLine()
{
    MessageLog memory{QString()};
    QSignalSpy written(&memory, &MessageLog::lineWritten);
    setMessageLog(&memory);
    logMessage("first");
    logMessage("second");
    // Must come before memory goes out of scope, and cleanup() checks for this sink.
    setMessageLog(log);
    QCOMPARE(written.size(), 2);
    const QRegularExpression stamp("^\\d{6} \\d{6}\\.\\d{3} : second$");
    QVERIFY(written.at(1).at(0).toString().contains(stamp));
    QVERIFY(lines.isEmpty());
    // Neither sink has made a file: the one in use had no path, and the other creates log.log only
    // once it gets a line.
    QVERIFY(QDir(dir->path()).isEmpty());
}

void TestMessageLog::escapesControls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("ESC") << "Request from t\x1b[2J"
                         << "Request from t\\x1b[2J";
    QTest::newRow("BEL") << "a\ab"
                         << "a\\x07b";
    // Joined from parts, as a NUL inside a plain literal would end the string there.
    QTest::newRow("NUL") << QString("a") + QChar(0) + "b"
                         << "a\\x00b";
    QTest::newRow("line feed") << "a\nb"
                               << "a\\x0ab";
    QTest::newRow("carriage return") << "a\rb"
                                     << "a\\x0db";
    QTest::newRow("tab") << "a\tb"
                         << "a\\x09b";
    QTest::newRow("DEL") << "a\x7f"
                         << "a\\x7f";
    QTest::newRow("C1 CSI") << QString("a") + QChar(0x9b) + "2J"
                            << "a\\x9b2J";
    QTest::newRow("plain text") << "Refused SetGas from [t]"
                                << "Refused SetGas from [t]";
    // A backslash already in the text is not doubled, and letters beyond ASCII pass unchanged.
    QTest::newRow("Japanese, a backslash")
        << QString::fromUtf8("弁 \\x1b ä") << QString::fromUtf8("弁 \\x1b ä");
}

void TestMessageLog::escapesControls()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    logMessage(text);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(textOf(lines.first()), written);
    QCOMPARE(textOf(readAll("log.log")), written + "\n");
}

void TestMessageLog::rotatesFromSettings_data()
{
    QTest::addColumn<QString>("settings");
    // Counts log.log and the files rotated from it, so keep 2 gives 3. Rows with a bad LOG_KEEP
    // set a small size, so that the default of 5 shows as 6 files; a bad LOG_MAX_MB falls back to
    // 100 and stays at 1.
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("complaint");
    // 0.001 MB is 1048 bytes: 14 lines of 71 bytes. 100 lines make 8 files.
    QTest::newRow("0.001 MB, keep 2") << "LOG_MAX_MB 0.001\nLOG_KEEP 2\n" << 3 << "";
    QTest::newRow("0.001 MB, keep 0") << "LOG_MAX_MB 0.001\nLOG_KEEP 0\n" << 1 << "";
    QTest::newRow("0.001 MB, 5 kept by default") << "LOG_MAX_MB 0.001\n" << 6 << "";
    QTest::newRow("100 MB by default") << "" << 1 << "";
    const QString mb = "Ignoring LOG_MAX_MB [%1]: not a number of megabytes above 0; using 100";
    QTest::newRow("MB 0x10") << "LOG_MAX_MB 0x10\n" << 1 << mb.arg("0x10");
    QTest::newRow("MB 0") << "LOG_MAX_MB 0\n" << 1 << mb.arg("0");
    QTest::newRow("MB 1e300") << "LOG_MAX_MB 1e300\n" << 1 << mb.arg("1e300");
    const QString keep = "Ignoring LOG_KEEP [%1]: not a whole number from 0 to 1000; using 5";
    QTest::newRow("keep 1.5") << "LOG_MAX_MB 0.001\nLOG_KEEP 1.5\n" << 6 << keep.arg("1.5");
    QTest::newRow("keep -1") << "LOG_MAX_MB 0.001\nLOG_KEEP -1\n" << 6 << keep.arg("-1");
    QTest::newRow("keep 5files") << "LOG_MAX_MB 0.001\nLOG_KEEP 5files\n"
                                 << 6 << keep.arg("5files");
}

void TestMessageLog::rotatesFromSettings()
{
    QFETCH(QString, settings);
    QFETCH(int, files);
    QFETCH(QString, complaint);
    QFile file("settings.cfg");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(settings.toUtf8());
    file.close();
    Config config;
    QVERIFY(config.readFile("settings.cfg"));
    applyMessageLogSettings(config);
    QCOMPARE(lines.size(), complaint.isEmpty() ? 0 : 1);
    if (!complaint.isEmpty()) {
        QCOMPARE(textOf(lines.first()), complaint);
        // The complaint went into log.log as well. Without this it would take room there and upset
        // the sizes and file counts worked out for 100 equal lines.
        QVERIFY(QFile::remove("log.log"));
    }
    // Each line is 17 characters of stamp, 3 of separator, 50 of text and a line feed: 71 bytes.
    // 14 of them make 994, and a 15th would pass 1048.
    for (int i = 0; i < 100; ++i)
        logMessage(QString("line %1").arg(i, 3, 10, QChar('0')).leftJustified(50, '.'));
    const QStringList names = QDir().entryList({"log.log*"});
    QCOMPARE(names.size(), files);
    for (const QString &name : names)
        QVERIFY(QFileInfo(name).size() <= (files > 1 ? 1048 : 100 * 71));
    QVERIFY(readAll("log.log").endsWith("line 099" + QString(42, '.') + "\n"));
}

// However slow the machine: each stream's lines are let through or counted,
// never both, never lost, and few are let through.
void TestMessageLog::limitsPerKindAndSender()
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 1000; ++i) {
        logMessageLimited("refused", "t1", QString("Refused SetGas from [t1.%1]").arg(i));
        logMessageLimited("request", "t1", QString("Request from t1.%1").arg(i));
        logMessageLimited("refused", "t2", QString("Refused SetGas from [t2.%1]").arg(i));
    }
    // Rounded up: 2300 ms gives 3, so up to 4 lines a stream may pass below.
    const qint64 seconds = clock.elapsed() / 1000 + 1;
    QStringList texts;
    for (const QString &line : lines.mid(0, 3))
        texts << textOf(line);
    QCOMPARE(texts, QStringList({"Refused SetGas from [t1.0]", "Request from t1.0",
                                 "Refused SetGas from [t2.0]"}));
    const QStringList streams{"Refused SetGas from [t1.", "Request from t1.",
                              "Refused SetGas from [t2."};
    // Adds the lines let through to the numbers in the count lines, which quote a held back text
    // after the colon. One line passed and a count of 999 make 1000. The start is escaped because
    // it may contain a bracket.
    const auto tally = [&](const QString &start, int *letThrough) {
        const QRegularExpression count("^(\\d+) more like this within 1000 ms: " +
                                       QRegularExpression::escape(start));
        int total = 0;
        *letThrough = 0;
        for (const QString &line : std::as_const(lines)) {
            const QString text = textOf(line);
            if (text.startsWith(start))
                ++total, ++*letThrough;
            else if (const QRegularExpressionMatch m = count.match(text); m.hasMatch())
                total += m.captured(1).toInt();
        }
        return total;
    };
    int letThrough = 0;
    for (const QString &start : streams) {
        // The last count is written only after its interval ends, so this keeps the event loop
        // running until the sum is complete.
        QTRY_COMPARE_WITH_TIMEOUT(tally(start, &letThrough), 1000, 5000);
        QVERIFY2(letThrough <= seconds + 1, qPrintable(start));
    }
    // After a quiet interval a sender's next line goes through at once.
    const qsizetype before = lines.size();
    QTest::qWait(2100);
    QCOMPARE(lines.size(), before);
    // A different text under the same kind and sender: the limit goes by those two, not by the
    // wording.
    logMessageLimited("refused", "t1", "again");
    QCOMPARE(textOf(lines.last()), QString("again"));
}

void TestMessageLog::heldBackCountWrittenAtTheEnd()
{
    logMessageLimited("refused", "t1", "one");
    logMessageLimited("refused", "t1", "two");
    logMessageLimited("refused", "t1", "three");
    QCOMPARE(lines.size(), 1);
    // Setting the interval writes out the held back count at once, without waiting for the time to
    // pass. The line counts "two" and "three" but quotes the first of them.
    log->setRateInterval(1000);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(textOf(lines.last()), QString("2 more like this within 1000 ms: two"));
}

QTEST_GUILESS_MAIN(TestMessageLog)
#include "tst_messagelog.moc"
