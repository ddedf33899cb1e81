// Loads and draws a day's data log of a million lines, and writes it as CSV,
// against the floor of reading the same file line by line and splitting each
// line on its tabs.
#include <cstdio>

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTime>

#include "common/reporttable.h"
#include "common/samples.h"
#include "trend/datalogreader.h"
#include "trend/trendcsv.h"
#include "trend/trendlog.h"
#include "trend/trendview.h"

namespace {

// With the time in front and the stamp at the end, these make 1 + 10 + 20 + 1 = 32 fields in each
// data line.
constexpr int controllers = 10;
constexpr int valves = 20;
constexpr int rounds = 3;

// A day of a busy plant: a line every 86.4 ms, each for one device's change,
// flows far more often than valves, written the way the panel writes them.
bool writeLog(const QString &path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "#Time";
    for (int i = 0; i < controllers; ++i)
        text += "\tMFC" + QByteArray::number(i + 1);
    for (int i = 0; i < valves; ++i)
        text += "\tV" + QByteArray::number(i + 1);
    text += '\n';
    // One text for each millisecond of a second, made once and looked up for every line.
    QList<QByteArray> milliseconds;
    for (int ms = 0; ms < 1000; ++ms)
        milliseconds.append(QTime::fromMSecsSinceStartOfDay(ms).toString("zz").toLatin1());
    QList<double> flows(controllers, 0);
    QList<int> open(valves, 0);
    // A fixed seed, so that each run writes the same changes and results can be compared.
    QRandomGenerator random(15);
    const qint64 start = QDateTime(QDate(2026, 12, 30), QTime(0, 0)).toMSecsSinceEpoch();
    qint64 second = -1;
    QByteArray stamp;
    for (int line = 0; line < lines; ++line) {
        const qint64 msecs = start + qint64(line) * 86'400'000 / lines;
        // Ten of the twelve outcomes change a flow and two flip a valve. A flow moves by -0.9 to
        // 1.1 and stops at 0, so it drifts slowly upwards.
        const int device = int(random.bounded(controllers + 2));
        if (device < controllers)
            flows[device] = std::max(0.0, flows.at(device) + random.bounded(2.0) - 0.9);
        else
            open[int(random.bounded(valves))] ^= 1;
        // Formatting a date is slow, and about 11 or 12 lines share a second at a million lines,
        // so the stamp is rebuilt only when the second changes.
        if (msecs / 1000 != second) {
            second = msecs / 1000;
            stamp = QDateTime::fromMSecsSinceEpoch(second * 1000)
                        .toString("# yy/MM/dd hh.mm.ss.")
                        .toLatin1();
        }
        text += QByteArray::number(second);
        for (const double flow : std::as_const(flows))
            text += '\t' + QString::number(flow).toLatin1();
        for (const int state : std::as_const(open))
            text += state ? "\t1" : "\t0";
        text += '\t' + stamp + milliseconds.at(int(msecs % 1000)) + '\n';
        // Written out in pieces of about 1 MiB, which keeps the log from piling up in memory.
        if (text.size() > (1 << 20)) {
            file.write(text);
            text.clear();
        }
    }
    return file.write(text) == text.size();
}

// The number of fields goes out through `fields`, which main's exit code uses. On failure the
// result is -1 and `fields` stays as it was.
double floorSeconds(const QString &path, qint64 *fields)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 count = 0;
    while (!file.atEnd())
        count += file.readLine().split('\t').size();
    *fields = count;
    return timer.nsecsElapsed() / 1e9;
}

// Times in seconds. `lines` is what the loader counted, or -1 when no image came out, so main's
// one comparison catches both failures.
struct Drawn
{
    double load = 0;
    double draw = 0;
    qint64 lines = 0;
};

Drawn loadAndDraw(const QString &path)
{
    Drawn drawn;
    QElapsedTimer timer;
    timer.start();
    TrendLog log;
    // Whether this worked shows later, when main compares the line count.
    log.load(path);
    drawn.load = timer.nsecsElapsed() / 1e9;
    drawn.lines = log.dataLines;
    timer.restart();
    // The draw time includes handing over the data and setting the range, not just the painting.
    TrendView view;
    view.setData(log.flows, {}, log.valves, log.lastMsecs);
    view.setRange(log.firstMsecs, log.lastMsecs);
    const QImage image = view.image(QSize(1600, 900));
    drawn.draw = timer.nsecsElapsed() / 1e9;
    if (image.isNull())
        drawn.lines = -1;
    return drawn;
}

// Times opening, reading the log again and writing, so it compares with the floor and not with a
// log already loaded. -1 on failure.
double csvSeconds(const QString &path, const QString &out)
{
    QElapsedTimer timer;
    timer.start();
    DataLogReader reader;
    QFile file(out);
    QString error;
    if (!reader.open(path) || !file.open(QIODevice::WriteOnly) ||
        !TrendCsv::write(reader, file, &error))
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

// The kernel gives the figure in kB: "VmHWM: 204800 kB" becomes 200. It is the highest value since
// the process began, not that of a single step.
double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

QString seconds(double value)
{
    return ReportTable::number(value) + QStringLiteral(" s");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Text that is no number becomes 0 and is refused below.
    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 1'000'000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Plumvane-20261230.log"));
    // The count is tested first, as writeLog divides by it.
    if (lines <= 0 || !writeLog(path, lines)) {
        std::fprintf(stderr, "bench-trend: cannot write the log\n");
        return 1;
    }
    Samples floor, load, draw, total, csv;
    qint64 fields = 0;
    for (int round = 0; round < rounds; ++round) {
        floor.add(floorSeconds(path, &fields));
        const Drawn drawn = loadAndDraw(path);
        // A short read would make the times look good, so it ends the run.
        if (drawn.lines != lines) {
            std::fprintf(stderr, "bench-trend: read %lld of %d lines\n",
                         static_cast<long long>(drawn.lines), lines);
            return 1;
        }
        load.add(drawn.load);
        draw.add(drawn.draw);
        // Summed per round, as the median of sums can differ from the sum of medians: loads 1, 1,
        // 2 and draws 1, 2, 1 give 3, not 2.
        total.add(drawn.load + drawn.draw);
        csv.add(csvSeconds(path, dir.filePath(QStringLiteral("day.csv"))));
    }
    const QString size = QStringLiteral("%1 lines, %2 controllers, %3 valves, %4 MiB")
                             .arg(lines)
                             .arg(controllers)
                             .arg(valves)
                             .arg(ReportTable::number(QFile(path).size() / 1048576.0));
    // Both limits must hold: 2.4 s over a floor of 1 s passes, while 2.4 s over 0.6 s is 4 times
    // the floor and does not.
    const double ratio = total.median() / floor.median();
    ReportTable::row(QStringLiteral("Data log load + draw 1600 × 900 (%1; median of %2)")
                         .arg(size)
                         .arg(rounds),
                     seconds(total.median()), seconds(floor.median()), ReportTable::times(ratio),
                     QStringLiteral("≤ 3 s, ≤ 3× floor"),
                     ReportTable::verdict(total.median() <= 3 && ratio <= 3));
    ReportTable::row(QStringLiteral("Data log load alone (one pass)"), seconds(load.median()),
                     seconds(floor.median()), ReportTable::times(load.median() / floor.median()),
                     QStringLiteral("-"), QStringLiteral("-"));
    ReportTable::row(QStringLiteral("Data log draw alone (reduced to the plot's columns)"),
                     seconds(draw.median()), QStringLiteral("-"), QStringLiteral("-"),
                     QStringLiteral("-"), QStringLiteral("-"));
    ReportTable::row(QStringLiteral("Data log to CSV"), seconds(csv.median()),
                     seconds(floor.median()), ReportTable::times(csv.median() / floor.median()),
                     QStringLiteral("-"), QStringLiteral("-"));
    ReportTable::row(QStringLiteral("Data log load + draw, peak memory (VmHWM)"),
                     ReportTable::number(peakMiB()) + QStringLiteral(" MiB"), QStringLiteral("-"),
                     QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"));
    // The exit code tells whether the floor read anything; a missed target shows only in the
    // table.
    return fields > 0 ? 0 : 1;
}
