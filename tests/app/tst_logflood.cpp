#include <QtTest>

#include "app/startup.h"
#include "config/config.h"
#include "plantconfig.h"
#include "plantrig.h"
#include "testnode.h"
#include "window/body.h"

namespace {

// The message log and the files rotated from it, oldest first.
QByteArray allLogs(qint64 *largest)
{
    QByteArray all;
    *largest = 0;
    for (int k = 9; k >= 0; --k) {
        QFile file(k == 0 ? QString("log.log") : QString("log.log.%1").arg(k));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        *largest = qMax(*largest, file.size());
        all += file.readAll();
    }
    return all;
}

// The lines of one kind let through, and those counted in "N more like this" lines.
qint64 linesOf(const QStringList &lines, const QString &start, int *letThrough)
{
    const QRegularExpression count("^(\\d+) more like this within 1000 ms: " +
                                   QRegularExpression::escape(start));
    qint64 total = 0;
    *letThrough = 0;
    for (const QString &line : lines) {
        const QString text = line.section(" : ", 1);
        if (text.startsWith(start)) {
            ++*letThrough;
            ++total;
        } else if (const QRegularExpressionMatch m = count.match(text); m.hasMatch()) {
            total += m.captured(1).toLongLong();
        }
    }
    return total;
}

} // namespace

// A node floods the panel with commands it may not give and with requests
// that carry control characters, while the message log may hold 20 KB a file.
class TestLogFlood : public QObject
{
    Q_OBJECT

private slots:
    void floodStaysSmallAndReadable();
};

void TestLogFlood::floodStaysSmallAndReadable()
{
    PlantRig rig;
    QVERIFY(rig.start({"vb1", "mfc1", "mfcs", "term1", "term2"}));
    QVERIFY(rig.startNode("term1"));
    QVERIFY(rig.startNode("term2"));
    QVERIFY(
        loadPlantConfig(rig.port(), true, "KAVIX_CLIENTS term2\nLOG_MAX_MB 0.02\nLOG_KEEP 2\n"));
    applyMessageLogSettings(config);
    rig.body = new Body;
    TestNode &term1 = *rig.nodes["term1"];
    TestNode &term2 = *rig.nodes["term2"];
    QVERIFY(
        QTest::qWaitFor([&] { return !term2.ask("term2>Plumvane Stat", 200).isEmpty(); }, 10000));
    term1.clearLines();
    term2.clearLines();

    const int count = 3000;
    QElapsedTimer flood;
    flood.start();
    for (int i = 0; i < count; ++i) {
        term1.send(QString("term1.\x1b[2J%1>Plumvane.CH1 SetGas Ar 20").arg(i));
        term2.send(QString("term2>Plumvane.CH1 SetNewGas Xe\x1b]0;\a%1 5").arg(i));
    }
    QVERIFY(QTest::qWaitFor(
        [&] { return term1.lines().size() >= count && term2.lines().size() >= count; }, 60000));
    const qint64 seconds = flood.elapsed() / 1000 + 1;
    QCOMPARE(term1.lines().last(), QString("Plumvane.CH1>term1.\x1b[2J%1 Er:node [term1.\x1b[2J%1] "
                                           "may not command this plant")
                                       .arg(count - 1));

    // The counts follow within a second or two of the flood's end.
    QStringList lines;
    int refused = 0;
    int requests = 0;
    qint64 largest = 0;
    QByteArray logs;
    QTRY_VERIFY_WITH_TIMEOUT(
        (logs = allLogs(&largest), lines = QString::fromUtf8(logs).split('\n', Qt::SkipEmptyParts),
         linesOf(lines, "Refused SetGas from [term1.", &refused) == count &&
             linesOf(lines, "Request from term2 to CH1: SetNewGas Xe", &requests) == count),
        10000);
    QVERIFY2(refused <= seconds + 1, qPrintable(QString::number(refused)));
    QVERIFY2(requests <= seconds + 1, qPrintable(QString::number(requests)));
    QVERIFY(largest <= 20971);
    QVERIFY(!QFileInfo::exists("log.log.3"));
    // No byte that a terminal acts on, the escapes in their place.
    for (const char c : std::as_const(logs))
        QVERIFY2(c == '\n' || (uchar(c) >= 0x20 && c != 0x7f), qPrintable(QString::number(c)));
    QVERIFY(logs.contains("Refused SetGas from [term1.\\x1b[2J0]"));
    QVERIFY(logs.contains("SetNewGas Xe\\x1b]0;\\x070 5 -> Er:"));
}

QTEST_MAIN(TestLogFlood)
#include "tst_logflood.moc"
