/*
 * Checks LogFile against real files: what becomes of lines while a file cannot be written, and how
 * files rotate at a size limit. init() gives each test a fresh temporary directory, makes it
 * current and adds a logs folder, so relative names land there. The failure tests block a path or
 * fill a disk, append lines, check pendingCount(), then clear the obstacle and append once more,
 * as it is that append which sends the kept lines out. Warnings gather in a shared list that
 * init() empties.
 */
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/mount.h>

#include "app/logfile.h"

namespace {

QStringList warnings;
QtMessageHandler previousHandler = nullptr;

// Passes every message on after recording the warnings, so normal output stays. It calls
// previousHandler, which initTestCase() sets before the tests run.
void catchWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
    previousHandler(type, context, message);
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString lines(int from, int to)
{
    QString text;
    for (int i = from; i <= to; ++i)
        text += QString::number(i) + '\n';
    return text;
}

// A small tmpfs of our own, unmounted again when this goes away.
struct SmallDisk
{
    // Mounting needs privileges, so a failure only leaves mounted false and the reason in error,
    // for the tests to skip on. The parameter hides the member, hence this->path.
    explicit SmallDisk(const QString &path) : path(QFile::encodeName(path))
    {
        if (!QDir().mkpath(path))
            error = "cannot make " + path;
        else if (::mount("tmpfs", this->path.constData(), "tmpfs", 0, "size=64k") != 0)
            error = QString::fromLocal8Bit(std::strerror(errno));
        else
            mounted = true;
    }
    // umount() fails while a file on the mount is open. Locals declared after the SmallDisk are
    // destroyed before it, and the disk goes before cleanup() deletes the directory around it.
    ~SmallDisk()
    {
        if (mounted)
            ::umount(path.constData());
    }
    // Fills it up, then frees one page.
    static bool fillLeavingOnePage(const QString &filler)
    {
        // Unbuffered, so a full disk shows in the result of the very write that met it and ends
        // the loop.
        QFile file(filler);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray page(4096, 'f');
        while (file.write(page) == page.size()) {
        }
        // Rounds down to whole pages and drops one more: a filler of 61440 bytes is 15 pages and
        // is cut to 57344.
        return file.resize(file.size() / page.size() * page.size() - page.size());
    }

    QByteArray path;
    bool mounted = false;
    QString error;
};

} // namespace

// Failures that root cannot write past, each with its repair.
struct Failure
{
    // A QVERIFY inside these returns from the lambda only: the test is marked as failed, but its
    // body runs on.
    std::function<void()> make;
    std::function<void()> repair;
};

class TestLogFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void keepsLinesUntilWritable_data();
    void keepsLinesUntilWritable();
    void keepsTheNewestLines();
    void filesWaitIndependently();
    void warnsOncePerStreak();
    void fullDiskLeavesWholeLines();
    void partlyFreedDiskDrains();
    void rotatesAtTheLimit_data();
    void rotatesAtTheLimit();

private:
    Failure failure(const QString &kind);
    QTemporaryDir *dir = nullptr;
};

void TestLogFile::initTestCase()
{
    previousHandler = qInstallMessageHandler(catchWarnings);
}

void TestLogFile::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
}

void TestLogFile::init()
{
    dir = new QTemporaryDir;
    QVERIFY(QDir::setCurrent(dir->path()));
    QVERIFY(QDir().mkdir("logs"));
    warnings.clear();
}

void TestLogFile::cleanup()
{
    // Leaves the directory before it is deleted, so the process keeps a working directory that
    // exists.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    delete dir;
    dir = nullptr;
}

// The lambdas copy absolute paths, so they outlive this call and work from whatever directory is
// current. The first two kinds rename x.log aside, so it must exist before make runs. A kind that
// matches no name falls through to the working directory case.
Failure TestLogFile::failure(const QString &kind)
{
    const QString path = dir->filePath("logs/x.log");
    const QString aside = dir->filePath("x.log.aside");
    if (kind == "a directory in the way")
        return {[=] { QVERIFY(QFile::rename(path, aside) && QDir().mkdir(path)); },
                [=] { QVERIFY(QDir().rmdir(path) && QFile::rename(aside, path)); }};
    // /dev/full opens normally but refuses each write for lack of space, so the failure comes
    // later than at the open. The repair removes the link, not the device.
    if (kind == "disk full")
        return {[=] { QVERIFY(QFile::rename(path, aside) && QFile::link("/dev/full", path)); },
                [=] { QVERIFY(QFile::remove(path) && QFile::rename(aside, path)); }};
    if (kind == "folder replaced by a file")
        return {[=] {
                    QVERIFY(QDir().rename(dir->filePath("logs"), dir->filePath("logs.aside")));
                    QFile plain(dir->filePath("logs"));
                    QVERIFY(plain.open(QIODevice::WriteOnly));
                },
                [=] {
                    QVERIFY(QFile::remove(dir->filePath("logs")));
                    QVERIFY(QDir().rename(dir->filePath("logs.aside"), dir->filePath("logs")));
                }};
    // The working directory itself is gone; the repair enters a new one.
    const QString gone = dir->filePath("logs/gone");
    return {[=] {
                // Linux lets a process remove its own working directory, after which no file can
                // be created under a relative name.
                QVERIFY(QDir().mkdir(gone));
                QVERIFY(QDir::setCurrent(gone));
                QVERIFY(QDir().rmdir(gone));
            },
            [=] { QVERIFY(QDir::setCurrent(dir->filePath("logs"))); }};
}

void TestLogFile::keepsLinesUntilWritable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("a directory in the way") << "a directory in the way"
                                            << "logs/x.log";
    QTest::newRow("disk full") << "disk full"
                               << "logs/x.log";
    QTest::newRow("folder replaced by a file") << "folder replaced by a file"
                                               << "logs/x.log";
    QTest::newRow("working directory removed") << "working directory removed"
                                               << "x.log";
}

void TestLogFile::keepsLinesUntilWritable()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    if (kind == "disk full" && !QFileInfo::exists("/dev/full"))
        QSKIP("no /dev/full here");
    // This row works from inside logs, so its bare name still ends up at logs/x.log, which the
    // final check reads.
    if (name == "x.log")
        QVERIFY(QDir::setCurrent(dir->filePath("logs")));
    const Failure f = failure(kind);
    LogFile log;
    // Creates the file that some failures move aside. Later appends pass the header again, yet the
    // final comparison allows it just once.
    log.append(name, "0\n", "#head\n");
    QCOMPARE(log.pendingCount(), 0);
    f.make();
    for (int i = 1; i <= 3; ++i)
        log.append(name, QString::number(i) + '\n', "#head\n");
    QCOMPARE(log.pendingCount(), 3);
    QCOMPARE(warnings.filter("Cannot write").size(), 1);
    QVERIFY2(warnings.first().contains(name), qPrintable(warnings.first()));
    f.repair();
    log.append(name, "4\n", "#head\n");
    QCOMPARE(log.pendingCount(), 0);
    QCOMPARE(readAll(dir->filePath("logs/x.log")), "#head\n" + lines(0, 4));
    QCOMPARE(warnings.last(), QString("Logs writable again: 4 line(s) written, 0 dropped"));
}

void TestLogFile::keepsTheNewestLines()
{
    QVERIFY(QDir().mkdir("logs/x.log"));
    LogFile log;
    // Five lines over the limit push out 1 to 5, with one warning for them all. The append after
    // the repair pushes out 6 too, so the file starts at extra + 2 = 7 and the message counts 6
    // dropped.
    const int extra = 5;
    for (int i = 1; i <= LogFile::maxPending + extra; ++i)
        log.append("logs/x.log", QString::number(i) + '\n');
    QCOMPARE(log.pendingCount(), LogFile::maxPending);
    QCOMPARE(warnings.filter("dropping older ones").size(), 1);
    QVERIFY(QDir().rmdir("logs/x.log"));
    // The new line is one of the newest, so one more old line goes.
    log.append("logs/x.log", "last\n");
    QCOMPARE(readAll("logs/x.log"), lines(extra + 2, LogFile::maxPending + extra) + "last\n");
    QCOMPARE(warnings.last(), QString("Logs writable again: %1 line(s) written, %2 dropped")
                                  .arg(LogFile::maxPending)
                                  .arg(extra + 1));
}

void TestLogFile::filesWaitIndependently()
{
    // Yesterday's file is in the way; today's still takes its lines.
    QVERIFY(QDir().mkdir("logs/day1.log"));
    LogFile log;
    log.append("logs/day1.log", "a1\n", "#h\n");
    log.append("logs/day1.log", "a2\n", "#h\n");
    log.append("logs/day2.log", "b1\n", "#h\n");
    QCOMPARE(readAll("logs/day2.log"), QString("#h\nb1\n"));
    QCOMPARE(log.pendingCount(), 2);
    QVERIFY(QDir().rmdir("logs/day1.log"));
    // An append to one file also retries the other: day1.log gets its lines here, in order and
    // under one header.
    log.append("logs/day2.log", "b2\n", "#h\n");
    QCOMPARE(readAll("logs/day1.log"), QString("#h\na1\na2\n"));
    QCOMPARE(readAll("logs/day2.log"), QString("#h\nb1\nb2\n"));
    QCOMPARE(log.pendingCount(), 0);
}

void TestLogFile::warnsOncePerStreak()
{
    LogFile log;
    // Three failures in a row add one warning and the recovery adds one more, so after each round
    // both counts equal the round number.
    for (int streak = 1; streak <= 2; ++streak) {
        QVERIFY(QDir().mkdir("logs/x.log"));
        for (int i = 0; i < 3; ++i)
            log.append("logs/x.log", "x\n");
        QCOMPARE(warnings.filter("Cannot write").size(), streak);
        QVERIFY(QDir().rmdir("logs/x.log"));
        log.append("logs/x.log", "x\n");
        QCOMPARE(warnings.filter("writable again").size(), streak);
        QVERIFY(QFile::remove("logs/x.log"));
    }
}

// A write cut short by a full disk is taken back, and the line written again later.
void TestLogFile::fullDiskLeavesWholeLines()
{
    SmallDisk disk(dir->filePath("small"));
    if (!disk.mounted)
        QSKIP(qPrintable("cannot mount a small tmpfs to fill (" + disk.error +
                         "); the test needs root"));
    const QString filler = dir->filePath("small/filler");
    QVERIFY(disk.fillLeavingOnePage(filler));
    const QString name = dir->filePath("small/x.log");
    // 100 bytes a line: the 41st would cross the page.
    const auto line = [](int i) {
        return QString("%1").arg(i, 4, 10, QChar('0')) + QString(95, 'x') + '\n';
    };
    QString all;
    {
        LogFile log;
        for (int i = 0; i < 60; ++i) {
            log.append(name, line(i));
            all += line(i);
        }
        // 40 lines take 4000 of the 4096 bytes and the 41st finds 96 left. No fragment of it may
        // stay in the file; it waits with the 19 after it.
        QCOMPARE(log.pendingCount(), 20);
        QCOMPARE(readAll(name), all.left(40 * 100));
        QVERIFY(QFile::remove(filler));
        log.append(name, line(60));
        all += line(60);
        QCOMPARE(log.pendingCount(), 0);
    }
    QCOMPARE(readAll(name), all);
}

// With only part of the room freed, the kept lines go out as far as they fit,
// not one a write.
void TestLogFile::partlyFreedDiskDrains()
{
    SmallDisk disk(dir->filePath("small"));
    if (!disk.mounted)
        QSKIP(qPrintable("cannot mount a small tmpfs to fill (" + disk.error +
                         "); the test needs root"));
    const QString filler = dir->filePath("small/filler");
    QVERIFY(disk.fillLeavingOnePage(filler));
    const QString name = dir->filePath("small/x.log");
    const auto line = [](int i) {
        return QString("%1").arg(i, 4, 10, QChar('0')) + QString(95, 'x') + '\n';
    };
    QString all;
    LogFile log;
    for (int i = 0; i < 100; ++i) {
        log.append(name, line(i));
        all += line(i);
    }
    QCOMPARE(log.pendingCount(), 60);
    QFile file(filler);
    QVERIFY(file.resize(file.size() - 4096));
    log.append(name, line(100));
    all += line(100);
    // A page more holds some 40 lines more.
    QVERIFY2(log.pendingCount() <= 21, qPrintable(QString::number(log.pendingCount())));
    const QString written = readAll(name);
    QCOMPARE(written, all.left(written.size()));
    QCOMPARE(written.size() % 100, 0);
    QVERIFY(QFile::remove(filler));
    log.append(name, line(101));
    all += line(101);
    QCOMPARE(log.pendingCount(), 0);
    QCOMPARE(readAll(name), all);
}

void TestLogFile::rotatesAtTheLimit_data()
{
    QTest::addColumn<int>("keep");
    QTest::newRow("keep 0") << 0;
    QTest::newRow("keep 1") << 1;
    QTest::newRow("keep 3") << 3;
}

// 1000 bytes a file, 100 bytes a line: ten lines to a file, the newest files kept.
void TestLogFile::rotatesAtTheLimit()
{
    QFETCH(int, keep);
    const auto line = [](int i) {
        return QString("%1").arg(i, 4, 10, QChar('0')) + QString(95, 'x') + '\n';
    };
    LogFile log;
    // The limit covers the header too: its 6 bytes and nine lines make 906, and a tenth line would
    // make 1006.
    log.setRotation(1000, keep);
    QString all;
    for (int i = 0; i < 95; ++i) {
        log.append("logs/x.log", line(i), "#head\n");
        all += line(i);
    }
    QCOMPARE(log.pendingCount(), 0);
    QString kept;
    // Higher numbers are older, so counting down and ending with the current file joins the lines
    // in the order written. mid(6) cuts off the header.
    for (int k = keep; k >= 1; --k) {
        const QString aside = readAll(QString("logs/x.log.%1").arg(k));
        QVERIFY2(aside.startsWith("#head\n"), qPrintable(QString::number(k)));
        QVERIFY(aside.size() <= 1000);
        kept += aside.mid(6);
    }
    QVERIFY(!QFileInfo::exists(QString("logs/x.log.%1").arg(keep + 1)));
    const QString current = readAll("logs/x.log");
    QVERIFY(current.startsWith("#head\n"));
    kept += current.mid(6);
    // The header takes one line's place in each file: nine lines to a file.
    QCOMPARE(kept, all.right(kept.size()));
    // 95 lines fill ten files of nine and leave 5 in the current one; with keep 3 that makes 5 +
    // 27 = 32 lines. The comparison before this accepts a tail of whatever length, so the size
    // needs its own check.
    QCOMPARE(kept.size(), (95 % 9 + 9 * keep) * 100);
}

QTEST_GUILESS_MAIN(TestLogFile)
#include "tst_logfile.moc"
