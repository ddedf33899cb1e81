/*
 * Checks that a log file is read once from start() and then followed as it grows. What is there at
 * the start is returned; later lines come with the added signal, and a replaced file comes with
 * restarted. Some tests wait for the file system to report a change, others call readNew()
 * themselves to control exactly when the file is read.
 */
#include <QtTest>

#include "alarms/journalfile.h"

namespace {

// Creates the file if it is missing, and closes it on return so that the bytes are on disk before
// the test goes on. A failed check here leaves only this helper; the test carries on, marked as
// failed.
void append(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList texts(const QList<JournalEntry> &entries)
{
    QStringList result;
    for (const JournalEntry &e : entries)
        result << e.text;
    return result;
}

} // namespace

class TestJournalFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsThenFollows();
    void lineWrittenInTwoParts();
    void startsBeforeTheFileExists();
    void newShorterFileStartsAgain();
    void longLogFromItsEnd();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

// Only the path is set: the log doesn't exist until a test appends to it.
void TestJournalFile::init()
{
    dir = std::make_unique<QTemporaryDir>();
    path = dir->filePath("log.log");
}

void TestJournalFile::readsThenFollows()
{
    append(path, "261231 165843.120 : Operator: Open [V1]\n261231 165844.000 : Alarm: [V1] "
                 "no answer\n");
    JournalFile journal(path);
    QSignalSpy added(&journal, &JournalFile::added);
    QCOMPARE(texts(journal.start()), (QStringList{"Operator: Open [V1]", "Alarm: [V1] no answer"}));
    append(path, "261231 165845.000 : In service: [V1]\n");
    // Told by the file system, as another process's write would be.
    QTRY_COMPARE(added.size(), 1);
    // Only the new line may be told, not the two that start() already returned.
    QCOMPARE(texts(added.first().first().value<QList<JournalEntry>>()),
             QStringList{"In service: [V1]"});
}

void TestJournalFile::lineWrittenInTwoParts()
{
    JournalFile journal(path);
    QSignalSpy added(&journal, &JournalFile::added);
    QVERIFY(journal.start().isEmpty());
    // No line end yet, so the piece has to be held back, not told as an entry of its own.
    append(path, "261231 165845.000 : Operator: ");
    journal.readNew();
    QCOMPARE(added.size(), 0);
    append(path, "Stop All\n");
    journal.readNew();
    QCOMPARE(added.size(), 1);
    // One entry made of both pieces, with nothing lost between the two reads.
    QCOMPARE(texts(added.first().first().value<QList<JournalEntry>>()),
             QStringList{"Operator: Stop All"});
}

void TestJournalFile::startsBeforeTheFileExists()
{
    JournalFile journal(path);
    QSignalSpy added(&journal, &JournalFile::added);
    QVERIFY(journal.start().isEmpty());
    append(path, "261231 165845.000 : Operator: Stop All\n");
    QTRY_COMPARE(added.size(), 1);
    // The first line tests that the file's appearance is noticed, the second that the file is
    // still followed after that.
    append(path, "261231 165846.000 : Operator: Stop All\n");
    QTRY_COMPARE(added.size(), 2);
}

void TestJournalFile::newShorterFileStartsAgain()
{
    append(path, "261231 165843.120 : Operator: Open [V1]\n261231 165843.120 : Operator: Close "
                 "[V1]\n");
    JournalFile journal(path);
    QSignalSpy restarted(&journal, &JournalFile::restarted);
    QCOMPARE(journal.start().size(), 2);
    QVERIFY(QFile::remove(path));
    // The old log had 81 bytes and the new one has 39. Being shorter than what was already read is
    // what marks it as a new file.
    append(path, "270101 000000.000 : Operator: Stop All\n");
    journal.readNew();
    QCOMPARE(restarted.size(), 1);
    QCOMPARE(texts(restarted.first().first().value<QList<JournalEntry>>()),
             QStringList{"Operator: Stop All"});
}

void TestJournalFile::longLogFromItsEnd()
{
    const QByteArray line = "261231 165843.120 : Operator: Open [V1]\n";
    QByteArray bytes;
    // Each line has 40 bytes. The loop goes on until the log is more than a whole line over the
    // limit, so start() can't return everything.
    while (bytes.size() <= JournalFile::maxReadBytes + line.size())
        bytes += line;
    append(path, bytes + "261231 165843.120 : Operator: Stop All\n");
    JournalFile journal(path);
    const QList<JournalEntry> entries = journal.start();
    QCOMPARE(entries.last().text, "Operator: Stop All");
    // Whole lines only, no more than the limit.
    QVERIFY(entries.size() <= JournalFile::maxReadBytes / line.size() + 1);
    // Reading from the end may begin in the middle of a line. Such a remnant must be dropped, or
    // the first entry would have a cut text or no valid time.
    QCOMPARE(entries.first().text, "Operator: Open [V1]");
    QVERIFY(entries.first().time.isValid());
}

QTEST_GUILESS_MAIN(TestJournalFile)
#include "tst_journalfile.moc"
