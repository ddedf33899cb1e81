/*
 * Runs one of four benchmarks, chosen by the first argument, and prints its figures as table rows
 * on stdout, with errors and notes on stderr. The scale and startup modes start their own
 * processes for each size and need no rig; roundtrip and ingest share one Rig, which must have
 * started before a node can join. These two wait until each target answers, pause, drain what has
 * piled up and only then measure. A missed target shows only in the row's verdict: the exit code
 * is 1 when a run fails and 2 for an unknown mode.
 */
#include <cmath>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QThread>

#include "common/reporttable.h"
#include "common/samples.h"
#include "e2e/rig.h"
#include "e2e/startupbench.h"

namespace {

// Plant size for roundtrip and ingest when no size follows the request or event count.
const int benchmarkPlant = 50;

// Returns 1 so that a caller can report the error and leave with the exit code in one statement.
int fail(const QString &what)
{
    std::fprintf(stderr, "bench-e2e: %s\n", qPrintable(what));
    return 1;
}

// Takes nanoseconds, as QElapsedTimer gives them: 84500 becomes 84.5 µs.
QString micro(double ns)
{
    return ReportTable::number(ns / 1000.0) + QStringLiteral(" µs");
}

// Requests go round the panel and the two echo nodes one by one, so that a
// drift of the shared machine hits all alike.
int roundTrip(Rig &rig, int requests)
{
    auto client = rig.node(QStringLiteral("client"));
    if (!client)
        return fail(QStringLiteral("client could not join"));
    // The order is fixed by the rows below: index 0 is the panel, 1 the echo node on the event
    // loop, 2 the blocking one.
    const QStringList targets{QStringLiteral("Plumvane"), QStringLiteral("echo"),
                              QStringLiteral("echoblock")};
    for (const QString &target : targets)
        if (!rig.waitUntilAnswering(*client, target, 30000))
            return fail(target + QStringLiteral(" does not answer"));
    // The wait may have sent several requests. The pause lets their late answers arrive before the
    // drain; one left over would match the prefix and end a timed request too early.
    QThread::msleep(500);
    client->drain();

    const int count = int(targets.size());
    QList<Samples> samples(count);
    QList<QByteArray> lines, prefixes;
    for (const QString &target : targets) {
        lines << ("client>" + target + " Stat\n").toUtf8();
        prefixes << (target + ">client @Stat").toUtf8();
    }
    const int warmUp = 300;
    QElapsedTimer clock;
    // Rounds with a negative i are the warm-up: they send and read like the others but record
    // nothing.
    for (int i = -warmUp; i < requests; ++i) {
        for (int t = 0; t < count; ++t) {
            // Rotates the target that goes first: i = 0 visits 0, 1, 2 and i = 1 visits 1, 2, 0.
            // Adding count keeps the index valid in the warm-up, where % gives negative results: i
            // = -299 with t = 0 gives -2, then 1.
            const int which = ((i + t) % count + count) % count;
            // The time covers the write and the wait for the matching answer. The next request
            // goes out only after that, so one request is in flight at a time.
            clock.start();
            client->write(lines[which]);
            if (client->readLineStarting(prefixes[which], QDeadlineTimer(10000)).isEmpty())
                return fail(targets[which] + QStringLiteral(" stopped answering"));
            if (i >= 0)
                samples[which].add(double(clock.nsecsElapsed()));
        }
    }
    // The count of the first target serves for all three, since a missing answer ends the run
    // before any row is printed.
    const QString n = QString::number(samples[0].size());
    const double blockingRatio = samples[0].median() / samples[2].median();
    const double qtRatio = samples[0].median() / samples[1].median();
    ReportTable::row(QStringLiteral("Round trip Stat, median (%1 each), against a blocking echo "
                                    "node")
                         .arg(n),
                     micro(samples[0].median()), micro(samples[2].median()),
                     ReportTable::times(blockingRatio), QStringLiteral("≤ 1.15×"),
                     ReportTable::verdict(blockingRatio <= 1.15));
    ReportTable::row(QStringLiteral("Round trip Stat, median, against an echo node on Qt's "
                                    "event loop"),
                     micro(samples[0].median()), micro(samples[1].median()),
                     ReportTable::times(qtRatio), QStringLiteral("-"), QStringLiteral("-"));
    ReportTable::row(QStringLiteral("Round trip Stat, 99th percentile, against the blocking node"),
                     micro(samples[0].percentile(99)), micro(samples[2].percentile(99)),
                     ReportTable::times(samples[0].percentile(99) / samples[2].percentile(99)),
                     QStringLiteral("-"), QStringLiteral("-"));
    return 0;
}

// What a controller node publishes: one flow event per controller in turn,
// through System, then a Stat to each subscriber on the same connection, so
// that each answer comes after that subscriber has had every event.
QByteArray burst(const Rig &rig, const QStringList &targets, int events)
{
    // The plant needs at least one controller, because the sender is picked modulo the length of
    // this list.
    const QStringList &senders = rig.plant().mfcAddresses;
    QByteArray bytes;
    // An estimate of the bytes per event that spares most of the regrowth; longer lines still fit,
    // as the array grows on demand.
    bytes.reserve(qsizetype(events) * 48);
    // Values step by 0.5 from 1 to 49 and then repeat: i = 3 gives 2.5 and i = 97 is back at 1.
    for (int i = 0; i < events; ++i)
        bytes += (senders.at(i % senders.size()) + ">System _Ev_ChangedValue " +
                  QString::number(1 + (i % 97) * 0.5) + QLatin1Char('\n'))
                     .toUtf8();
    // The answer is addressed to mfcs, the node from which timeBurst reads.
    for (const QString &target : targets)
        bytes += ("mfcs>" + target + " Stat\n").toUtf8();
    return bytes;
}

// Gives a running total over all data logs in the panel's directory, so a caller has to take the
// difference of two calls. A file that cannot be opened adds nothing.
qsizetype dataLogLines(const Rig &rig)
{
    qsizetype lines = 0;
    const QDir panel(rig.panelDir());
    for (const QString &name : panel.entryList({QStringLiteral("Plumvane-*.log")})) {
        QFile file(panel.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            lines += file.readAll().count('\n');
    }
    return lines;
}

// Sends the burst and reads until the target's answer to the closing Stat:
// the rate at which the target took the events.
double timeBurst(BlockingNode &device, const QByteArray &lines, const QString &target, int events,
                 QString *error)
{
    // The result is in events per second. On failure it is 0 and the error is set; on success the
    // error stays as it was, so one string can serve several calls.
    const QByteArray answer = (target + ">mfcs @Stat").toUtf8();
    QElapsedTimer clock;
    clock.start();
    // The clock already runs, so the time to send the burst is part of the measurement.
    device.write(lines);
    for (;;) {
        const QByteArray line = device.readLine(QDeadlineTimer(300000));
        // Lines that are not the answer are read and skipped. 100000 events answered after 0.5 s
        // give 200000 per second.
        if (line.startsWith(answer))
            return events / (double(clock.nsecsElapsed()) / 1e9);
        // An empty line alone does not end the wait. It takes a closed connection or more than 300
        // s since the start of the burst.
        if (line.isEmpty() && (!device.isOpen() || clock.elapsed() > 300000)) {
            *error = target + QStringLiteral(": no answer after the burst");
            return 0;
        }
    }
}

// The panel and the floor each on a server of its own, in turns: each one's
// time runs from the first event of the burst to its answer to the closing
// Stat, so that it measures how fast the node takes published events.
int ingest(Rig &rig, int events)
{
    auto device = rig.node(QStringLiteral("mfcs"));
    auto client = rig.node(QStringLiteral("client"));
    auto floorDevice = rig.floorNode(QStringLiteral("mfcs"));
    auto floorClient = rig.floorNode(QStringLiteral("client"));
    if (!device || !client || !floorDevice || !floorClient)
        return fail(QStringLiteral("nodes could not join"));
    const QString panel = QStringLiteral("Plumvane");
    const QString floor = QStringLiteral("echo");
    if (!rig.waitUntilAnswering(*client, panel, 60000))
        return fail(panel + QStringLiteral(" does not answer"));
    if (!rig.waitUntilAnswering(*floorClient, floor, 30000))
        return fail(floor + QStringLiteral(" does not answer"));
    QThread::msleep(500);
    // Only the two device nodes are drained, because timeBurst reads from them; the clients served
    // for the wait alone.
    device->drain();
    floorDevice->drain();

    // Both bursts are built once and ahead of the clock, so composing the text costs neither side
    // time. They differ only in the target of the closing Stat.
    const QByteArray panelLines = burst(rig, {panel}, events);
    const QByteArray floorLines = burst(rig, {floor}, events);
    // Taken after the panel answers and before the first burst, so lines logged earlier do not
    // count as events.
    const qsizetype logBefore = dataLogLines(rig);
    // Index 0 holds the panel's rates, index 1 the floor's.
    Samples rates[2];
    // Five rounds: a shared machine drifts by a third between single bursts.
    const int trials = 5;
    QString error;
    for (int trial = 0; trial < trials; ++trial) {
        rates[0].add(timeBurst(*device, panelLines, panel, events, &error));
        rates[1].add(timeBurst(*floorDevice, floorLines, floor, events, &error));
        // One check covers both bursts. A failed one has added a rate of 0, but the run ends here
        // before a median could use it.
        if (!error.isEmpty())
            return fail(error);
    }
    const qsizetype logged = dataLogLines(rig) - logBefore;
    // These are rates, so the floor goes on top: 300 k/s for the floor against 200 k/s for the
    // panel gives 1.5×, which still meets the target.
    const double ratio = rates[1].median() / rates[0].median();
    const auto rate = [](double r) {
        return ReportTable::number(r / 1000.0) + QStringLiteral(" k/s");
    };
    const PlantShape &shape = rig.plant();
    const QString plant =
        shape.name.isEmpty() ? QStringLiteral("%1-device plant").arg(shape.devices)
                             : QStringLiteral("%1 (%2 devices)").arg(shape.name).arg(shape.devices);
    ReportTable::row(QStringLiteral("Event ingest, %1, %2 published _ChangedValue + "
                                    "Stat (median of %3), against a floor on its own server")
                         .arg(plant)
                         .arg(events)
                         .arg(trials),
                     rate(rates[0].median()), rate(rates[1].median()), ReportTable::times(ratio),
                     QStringLiteral("≤ 1.5×"), ReportTable::verdict(ratio <= 1.5));
    // Each published event has to leave a log line, or the rate above would leave out work the
    // panel is meant to do. 100000 events in five trials need at least 500000 lines; more are
    // accepted. The row is already printed when this fails the run.
    if (logged < qsizetype(events) * trials)
        return fail(QStringLiteral("only %1 data-log lines for %2 events")
                        .arg(logged)
                        .arg(events * trials));
    std::fprintf(stderr, "bench-e2e: %lld data-log lines written for %d events\n",
                 static_cast<long long>(logged), events * trials);
    return 0;
}

// Ties a value reported by bench-plant to its row. The key must equal the name in the child's
// output, work selects a case in workOf, and the unit MiB marks a value that arrives in KiB.
struct ScaleFigure
{
    const char *key;
    const char *label;
    const char *unit;
    // What the design makes the figure walk, as a function of the plant.
    const char *work;
};

// The size of the walk that a figure's growth is measured against. Only the ratio between two
// plants is used, so the unit does not matter, but both must be above 0 and differ. Under "lines",
// 100 devices with 120 connections count as 220; a name not listed falls back to devices.
double workOf(const QMap<QString, double> &m, const char *work)
{
    const QString w = QLatin1String(work);
    if (w == QLatin1String("paths"))
        return m.value(QStringLiteral("deep_paths"));
    if (w == QLatin1String("lines"))
        return m.value(QStringLiteral("devices")) + m.value(QStringLiteral("connections"));
    if (w == QLatin1String("records"))
        return m.value(QStringLiteral("deep_path_valves")) * m.value(QStringLiteral("devices"));
    return m.value(QStringLiteral("devices"));
}

// Each size runs in its own process so that its peak memory is its own.
int scale(const QList<int> &sizes, const QString &scratch)
{
    QList<QMap<QString, double>> runs;
    for (const int size : sizes) {
        ChildProcess plant;
        const QString errors = scratch + QStringLiteral("/bench-plant-%1.err").arg(size);
        if (!plant.start(QStringLiteral(BENCH_PLANT_PATH),
                         {QString::number(size), QStringLiteral("5")}, {},
                         {QStringLiteral("QT_QPA_PLATFORM=offscreen")}, errors) ||
            !plant.waitForFinished(240000) || plant.exitCode() != 0) {
            // The child's error output becomes part of the message. The file stays in the scratch
            // directory after a failure and is removed only after a good run.
            QFile log(errors);
            log.open(QIODevice::ReadOnly);
            return fail(QStringLiteral("bench-plant %1 failed: %2")
                            .arg(size)
                            .arg(QString::fromUtf8(log.readAll())));
        }
        QMap<QString, double> m;
        // The child prints key=value lines. A line without '=' or with nothing before it is
        // skipped, and a value that is not a number is stored as 0.
        for (const QByteArray &line : plant.readOutput().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                m.insert(QString::fromUtf8(line.left(eq)), line.mid(eq + 1).toDouble());
        }
        runs << m;
        QFile::remove(errors);
    }
    const ScaleFigure figures[] = {
        {"startup_ms", "start-up to first painted window", "ms", "devices"},
        {"stat_us", "Stat at the node", "µs", "devices"},
        {"stat_deep_us", "Stat at the deepest channel", "µs", "paths"},
        {"setgas_us", "SetGas across the deepest path", "µs", "devices"},
        {"getnowgas_us", "GetNowGas at the deepest channel", "µs", "paths"},
        {"draw_us", "draw into 1600 × 1200", "µs", "lines"},
        {"peak_kib", "peak memory (VmHWM)", "MiB", "devices"},
    };
    // Labels come from the device counts the children report, not from the sizes asked for.
    QStringList sizeText;
    for (const auto &m : runs)
        sizeText << QString::number(m.value(QStringLiteral("devices")));
    const qsizetype last = runs.size() - 1;
    for (const ScaleFigure &f : figures) {
        QStringList values;
        const bool mib = QLatin1String(f.unit) == QLatin1String("MiB");
        for (const auto &m : runs)
            values << ReportTable::number(m.value(QLatin1String(f.key)) / (mib ? 1024 : 1));
        // Growth exponent over the two largest plants against the design's walk:
        // 1 is linear, 2 quadratic.
        double exponent = 0;
        // Takes the last two runs in argument order, so sizes should be given in ascending order.
        // With a single size the exponent stays 0.
        if (last >= 1) {
            const auto &a = runs.at(last - 1);
            const auto &b = runs.at(last);
            double va = a.value(QLatin1String(f.key)), vb = b.value(QLatin1String(f.key));
            // Memory that was in use beforehand would flatten the curve, so it is taken off for
            // the exponent. The values shown in the row remain the full peak.
            if (mib) {
                va -= a.value(QStringLiteral("rss_before_kib"));
                vb -= b.value(QStringLiteral("rss_before_kib"));
            }
            // The slope on a log-log scale: six times the time for five times the devices gives
            // log 6 / log 5, about 1.11, which is within 1.2.
            exponent = std::log(vb / va) / std::log(workOf(b, f.work) / workOf(a, f.work));
        }
        QString floor = QStringLiteral("-");
        QString ratio = QStringLiteral("growth exp. %1 in %2")
                            .arg(ReportTable::number(exponent, 2), QLatin1String(f.work));
        const bool linear = exponent <= 1.2;
        // Growth targets hold for start-up, Stat at the node, draw and memory.
        const QString key = QLatin1String(f.key);
        const bool targeted = key == QLatin1String("startup_ms") ||
                              key == QLatin1String("stat_us") || key == QLatin1String("peak_kib");
        bool met = linear;
        QString target = QStringLiteral("exp. ≤ 1.2");
        // Drawing is the one figure with a floor of its own, so it has to meet two limits: the
        // growth exponent and the ratio to the floor.
        if (QLatin1String(f.key) == QLatin1String("draw_us")) {
            QStringList floors, ratios;
            double worst = 0;
            for (const auto &m : runs) {
                floors << ReportTable::number(m.value(QStringLiteral("draw_floor_us")));
                const double r =
                    m.value(QStringLiteral("draw_us")) / m.value(QStringLiteral("draw_floor_us"));
                ratios << ReportTable::times(r);
                // The limit applies to each plant size, so a single size above 1.5× misses the
                // target however good the others are.
                worst = qMax(worst, r);
            }
            floor = floors.join(QStringLiteral(" / "));
            // The floor's own growth shows what the machine's caches add.
            const auto &a = runs.at(qMax<qsizetype>(0, last - 1));
            const auto &b = runs.at(last);
            const double floorExponent = std::log(b.value(QStringLiteral("draw_floor_us")) /
                                                  a.value(QStringLiteral("draw_floor_us"))) /
                                         std::log(workOf(b, f.work) / workOf(a, f.work));
            ratio = ratios.join(QStringLiteral(" / ")) + QStringLiteral("; ") + ratio +
                    QStringLiteral(" (floor %1)").arg(ReportTable::number(floorExponent, 2));
            target = QStringLiteral("≤ 1.5× floor, ") + target;
            met = linear && worst <= 1.5;
        }
        // The remaining figures are informative. The "-" set here also replaces the verdict in the
        // row below.
        if (!targeted && key != QLatin1String("draw_us"))
            target = QStringLiteral("-");
        ReportTable::row(QStringLiteral("Plant %1 (%2 devices), %3")
                             .arg(QString::fromUtf8(f.label), sizeText.join(QStringLiteral(" / ")),
                                  QString::fromUtf8(f.unit)),
                         values.join(QStringLiteral(" / ")), floor, ratio, target,
                         target == QLatin1String("-") ? target : ReportTable::verdict(met));
    }
    return 0;
}

} // namespace

// bench-e2e roundtrip [REQUESTS] | ingest [EVENTS [DEVICES|demo]] | scale [SIZES...] | startup
// [SIZES...]
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("scale")) {
        QList<int> sizes;
        for (const QString &size : args.mid(2))
            sizes << size.toInt();
        if (sizes.isEmpty())
            sizes = {10, 100, 1000, 5000};
        return scale(sizes, QDir::tempPath());
    }
    if (mode == QLatin1String("startup")) {
        QList<int> sizes;
        for (const QString &size : args.mid(2))
            sizes << size.toInt();
        if (sizes.isEmpty())
            sizes = {1000, 5000};
        QString error;
        return StartupBench::run(sizes, 3, &error) ? 0 : fail(error);
    }
    // Checked before the rig exists, so a mistyped mode starts no server or panel.
    if (mode != QLatin1String("roundtrip") && mode != QLatin1String("ingest")) {
        std::fprintf(stderr,
                     "usage: bench-e2e roundtrip [REQUESTS] | ingest [EVENTS [DEVICES|demo]] | "
                     "scale [SIZES...] | "
                     "startup [SIZES...]\n");
        return 2;
    }
    Rig rig;
    QString error;
    // "demo": the demo's own plant.
    const QString plant = args.value(3, QString::number(benchmarkPlant));
    // Rig::start takes 0 as the demo plant. Text that is not a number also converts to 0 and so
    // selects it too.
    const int devices = plant == QLatin1String("demo") ? 0 : plant.toInt();
    if (!rig.start(devices, &error))
        return fail(error);
    if (mode == QLatin1String("roundtrip"))
        return roundTrip(rig, args.value(2, QStringLiteral("10000")).toInt());
    return ingest(rig, args.value(2, QStringLiteral("100000")).toInt());
}
