/*
 * Runs the plumvane-trend program as a separate process and judges it from outside, by exit code,
 * messages and the files it writes. Qt Test calls initTestCase first, which writes the log that
 * drawsAndWrites reads. The tests for bad input make their own files in the same temporary
 * directory.
 */
#include <QtTest>

#include <QImage>
#include <QProcess>

#include "trendfixture.h"

namespace {

struct Run
{
    // Stays at -1 when the program does not start, hangs or crashes, which matches neither of the
    // codes the tests expect, 0 and 2.
    int status = -1;
    QString out;
    QString err;
};

Run runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(PLUMVANE_TREND_PATH), arguments);
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits for the killed process to end before the QProcess object is destroyed.
        process.waitForFinished();
        return run;
    }
    // The exit code means something only after a normal exit.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    // Qt's own start-up notes are no message of the tool's.
    for (const QString &line : QString::fromUtf8(process.readAllStandardError()).split('\n'))
        if (line.startsWith(QLatin1String("plumvane-trend")))
            run.err += line + QLatin1Char('\n');
    // Each kept line ends in exactly one line end, so counting line ends in err counts the
    // messages.
    return run;
}

} // namespace

class TestPlumvaneTrend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawsAndWrites();
    void badInputExitsWithTwo_data();
    void badInputExitsWithTwo();
    void helpNamesTheOptions();

private:
    QTemporaryDir dir;
    QString log;
};

void TestPlumvaneTrend::initTestCase()
{
    log = dir.filePath(QStringLiteral("Plumvane-20261231.log"));
    const qint64 t = noon();
    QByteArray content = headerLine({"MFC1", "MFC2", "V1"});
    // One row every 6 seconds, from 12:00:00 to 12:09:54. V1 changes from 0 to 1 at row 50, which
    // is 12:05:00 and so inside the window drawn below.
    for (int i = 0; i < 100; ++i)
        content +=
            dataLine(t + i * 6000, {QString::number(i % 7 * 1.5), "20", QString::number(i / 50)});
    // This line has to be skipped, and drawsAndWrites expects it to be reported once.
    content += "1798718400\tbroken\n";
    QVERIFY(writeFile(log, content));
}

void TestPlumvaneTrend::drawsAndWrites()
{
    const QString png = dir.filePath(QStringLiteral("day.png"));
    const QString csv = dir.filePath(QStringLiteral("day.csv"));
    const Run run =
        runTool({log, QStringLiteral("-o"), png, QStringLiteral("--size"),
                 QStringLiteral("640x400"), QStringLiteral("--csv"), csv, QStringLiteral("--from"),
                 QStringLiteral("12:02"), QStringLiteral("--to"), QStringLiteral("12:08")});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.count(QStringLiteral("1 line(s) skipped")) == 1, qPrintable(run.err));
    QCOMPARE(QImage(png).size(), QSize(640, 400));
    // The title names the log: a copy under another name differs at the top only.
    const QString copy = dir.filePath(QStringLiteral("Other-20261231.log"));
    // QFile::copy does not overwrite, so a file of that name must be gone first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(log, copy));
    const QString otherPng = dir.filePath(QStringLiteral("other.png"));
    QCOMPARE(runTool({copy, QStringLiteral("-o"), otherPng, QStringLiteral("--size"),
                      QStringLiteral("640x400"), QStringLiteral("--from"), QStringLiteral("12:02"),
                      QStringLiteral("--to"), QStringLiteral("12:08")})
                 .status,
             0);
    const QImage mine(png);
    const QImage other(otherPng);
    // The top 40 pixel rows must differ and the lower half must be equal, so the file name shows
    // in the title and leaves the plot alone.
    QVERIFY(mine.copy(0, 0, 640, 40) != other.copy(0, 0, 640, 40));
    QCOMPARE(mine.copy(0, 200, 640, 200), other.copy(0, 200, 640, 200));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.at(0), QByteArray("time,unix_seconds,MFC1,MFC2,V1"));
    // All 100 rows are there although --from and --to span only six minutes: the window does not
    // cut the CSV.
    QCOMPARE(lines.size(), 102); // header, 100 rows, the empty rest after the last line end
}

void TestPlumvaneTrend::badInputExitsWithTwo_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // A null array means that no file is written, while the empty but non-null one in the next row
    // gives a file of zero bytes.
    QTest::newRow("missing") << QByteArray() << "cannot open";
    QTest::newRow("empty") << QByteArray("") << "is not a data log";
    QTest::newRow("not a data log") << QByteArray("\x89PNG\r\n") << "is not a data log";
}

void TestPlumvaneTrend::badInputExitsWithTwo()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    // The row's name serves as file name, so the path of the "missing" row is one that no other
    // row creates.
    const QString path = dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    if (!content.isNull())
        QVERIFY(writeFile(path, content));
    for (const QStringList &output :
         {QStringList{QStringLiteral("-o"), dir.filePath("x.png")},
          QStringList{QStringLiteral("--csv"), dir.filePath("x.csv")}}) {
        const Run run = runTool(QStringList{path} + output);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }
}

void TestPlumvaneTrend::helpNamesTheOptions()
{
    const Run run = runTool({QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    for (const char *option : {"--csv", "--size", "--from", "--to", "--unit", "-o"})
        QVERIFY2(run.out.contains(QLatin1String(option)), option);
}

// No GUI application is needed, since QImage loads and compares pictures without one.
QTEST_GUILESS_MAIN(TestPlumvaneTrend)
#include "tst_plumvanetrend.moc"
