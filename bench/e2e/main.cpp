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

namespace {

const int plantDevices = 50;

int fail(const QString &what)
{
    std::fprintf(stderr, "bench-e2e: %s\n", qPrintable(what));
    return 1;
}

QString micro(double ns)
{
    return ReportTable::number(ns / 1000.0) + QStringLiteral(" µs");
}

// Requests alternate between the panel and the echo node one by one, so
// that a drift of the shared machine hits both alike.
int roundTrip(Rig &rig, int requests)
{
    auto client = rig.node(QStringLiteral("client"));
    if (!client)
        return fail(QStringLiteral("client could not join"));
    const QStringList targets{QStringLiteral("Plumvane"), QStringLiteral("echo")};
    for (const QString &target : targets)
        if (!rig.waitUntilAnswering(*client, target, 30000))
            return fail(target + QStringLiteral(" does not answer"));
    QThread::msleep(500);
    client->drain();

    Samples samples[2];
    const int warmUp = 300;
    const QByteArray lines[2] = {"client>Plumvane Stat\n", "client>echo Stat\n"};
    const QByteArray prefixes[2] = {"Plumvane>client @Stat", "echo>client @Stat"};
    QElapsedTimer clock;
    for (int i = -warmUp; i < requests; ++i) {
        for (int t = 0; t < 2; ++t) {
            const int which = (i + t) % 2 == 0 ? 0 : 1;
            clock.start();
            client->write(lines[which]);
            if (client->readLineStarting(prefixes[which], QDeadlineTimer(10000)).isEmpty())
                return fail(targets[which] + QStringLiteral(" stopped answering"));
            if (i >= 0)
                samples[which].add(double(clock.nsecsElapsed()));
        }
    }
    const double medianRatio = samples[0].median() / samples[1].median();
    const double p99Ratio = samples[0].percentile(99) / samples[1].percentile(99);
    const QString n = QString::number(samples[0].size());
    ReportTable::row(QStringLiteral("Round trip Stat, median (%1 each)").arg(n),
                     micro(samples[0].median()), micro(samples[1].median()),
                     ReportTable::times(medianRatio), QStringLiteral("≤ 1.3×"),
                     ReportTable::verdict(medianRatio <= 1.3));
    ReportTable::row(QStringLiteral("Round trip Stat, 99th percentile"),
                     micro(samples[0].percentile(99)), micro(samples[1].percentile(99)),
                     ReportTable::times(p99Ratio), QStringLiteral("-"), QStringLiteral("-"));
    return 0;
}

QByteArray burst(const Rig &rig, const QString &target, const QString &statTarget, int events)
{
    const QStringList &senders = rig.plant().mfcAddresses;
    QByteArray bytes;
    bytes.reserve(qsizetype(events) * 48);
    for (int i = 0; i < events; ++i) {
        const QString &sender = senders.at(i % senders.size());
        bytes += (sender + QLatin1Char('>') + target + " _ChangedValue " +
                  QString::number(1 + (i % 97) * 0.5) + QLatin1Char('\n'))
                     .toUtf8();
    }
    bytes += ("mfcs>" + statTarget + " Stat\n").toUtf8();
    return bytes;
}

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

// The device node sends the whole burst and the closing Stat on its one
// connection, so the server keeps their order and the answer comes after
// the last event has been handled.
int ingest(Rig &rig, int events)
{
    auto device = rig.node(QStringLiteral("mfcs"));
    auto client = rig.node(QStringLiteral("client"));
    if (!device || !client)
        return fail(QStringLiteral("nodes could not join"));
    const QStringList targets{QStringLiteral("Plumvane"), QStringLiteral("echo"),
                              QStringLiteral("echolog")};
    for (const QString &target : targets)
        if (!rig.waitUntilAnswering(*client, target, 30000))
            return fail(target + QStringLiteral(" does not answer"));
    QThread::msleep(500);
    device->drain();

    const QByteArray lines[3] = {
        burst(rig, QStringLiteral("Plumvane.1"), QStringLiteral("Plumvane"), events),
        burst(rig, QStringLiteral("echo"), QStringLiteral("echo"), events),
        burst(rig, QStringLiteral("echolog"), QStringLiteral("echolog"), events)};
    const qsizetype logBefore = dataLogLines(rig);
    Samples rates[3];
    // Five rounds: a shared machine drifts by a third between single bursts.
    const int trials = 5;
    QElapsedTimer clock;
    for (int trial = 0; trial < trials; ++trial) {
        for (int t = 0; t < 3; ++t) {
            const int which = (trial + t) % 3;
            const QByteArray prefix = (targets[which] + ">mfcs @Stat").toUtf8();
            clock.start();
            device->write(lines[which]);
            if (device->readLineStarting(prefix, QDeadlineTimer(120000)).isEmpty())
                return fail(targets[which] + QStringLiteral(" did not answer after the burst"));
            rates[which].add(events / (double(clock.nsecsElapsed()) / 1e9));
        }
    }
    const qsizetype logged = dataLogLines(rig) - logBefore;
    const double ratio = rates[1].median() / rates[0].median();
    const double logRatio = rates[2].median() / rates[0].median();
    const auto rate = [](double r) {
        return ReportTable::number(r / 1000.0) + QStringLiteral(" k/s");
    };
    ReportTable::row(QStringLiteral("Event ingest, %1 × _ChangedValue + Stat (median of %2)")
                         .arg(events)
                         .arg(trials),
                     rate(rates[0].median()), rate(rates[1].median()), ReportTable::times(ratio),
                     QStringLiteral("≤ 3×"), ReportTable::verdict(ratio <= 3));
    ReportTable::row(QStringLiteral("Event ingest against a node that opens, appends to and "
                                    "closes a file per event"),
                     rate(rates[0].median()), rate(rates[2].median()), ReportTable::times(logRatio),
                     QStringLiteral("-"), QStringLiteral("-"));
    if (logged < qsizetype(events) * trials)
        return fail(QStringLiteral("only %1 data-log lines for %2 events")
                        .arg(logged)
                        .arg(events * trials));
    std::fprintf(stderr, "bench-e2e: %lld data-log lines written during the bursts\n",
                 static_cast<long long>(logged));
    return 0;
}

struct ScaleFigure
{
    const char *key;
    const char *label;
    const char *unit;
    // What the design makes the figure walk, as a function of the plant.
    const char *work;
};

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
            QFile log(errors);
            log.open(QIODevice::ReadOnly);
            return fail(QStringLiteral("bench-plant %1 failed: %2")
                            .arg(size)
                            .arg(QString::fromUtf8(log.readAll())));
        }
        QMap<QString, double> m;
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
        {"setgas_us", "SetGas across the deepest path", "µs", "records"},
        {"getnowgas_us", "GetNowGas at the deepest channel", "µs", "paths"},
        {"draw_us", "draw into 1600 × 1200", "µs", "lines"},
        {"peak_kib", "peak memory (VmHWM)", "MiB", "devices"},
    };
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
        if (last >= 1) {
            const auto &a = runs.at(last - 1);
            const auto &b = runs.at(last);
            double va = a.value(QLatin1String(f.key)), vb = b.value(QLatin1String(f.key));
            if (mib) {
                va -= a.value(QStringLiteral("rss_before_kib"));
                vb -= b.value(QStringLiteral("rss_before_kib"));
            }
            exponent = std::log(vb / va) / std::log(workOf(b, f.work) / workOf(a, f.work));
        }
        QString floor = QStringLiteral("-");
        QString ratio = QStringLiteral("growth exp. %1 in %2")
                            .arg(ReportTable::number(exponent, 2), QLatin1String(f.work));
        const bool linear = exponent <= 1.2;
        bool met = linear;
        QString target = QStringLiteral("exp. ≤ 1.2");
        if (QLatin1String(f.key) == QLatin1String("draw_us")) {
            QStringList floors, ratios;
            double worst = 0;
            for (const auto &m : runs) {
                floors << ReportTable::number(m.value(QStringLiteral("draw_floor_us")));
                const double r =
                    m.value(QStringLiteral("draw_us")) / m.value(QStringLiteral("draw_floor_us"));
                ratios << ReportTable::times(r);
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
            target = QStringLiteral("≤ 2× floor, ") + target;
            met = linear && worst <= 2;
        }
        ReportTable::row(QStringLiteral("Plant %1 (%2 devices), %3")
                             .arg(QString::fromUtf8(f.label), sizeText.join(QStringLiteral(" / ")),
                                  QString::fromUtf8(f.unit)),
                         values.join(QStringLiteral(" / ")), floor, ratio, target,
                         ReportTable::verdict(met));
    }
    return 0;
}

} // namespace

// bench-e2e roundtrip [REQUESTS] | ingest [EVENTS] | scale [SIZES...]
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
    if (mode != QLatin1String("roundtrip") && mode != QLatin1String("ingest")) {
        std::fprintf(
            stderr, "usage: bench-e2e roundtrip [REQUESTS] | ingest [EVENTS] | scale [SIZES...]\n");
        return 2;
    }
    Rig rig;
    QString error;
    if (!rig.start(plantDevices, &error))
        return fail(error);
    if (mode == QLatin1String("roundtrip"))
        return roundTrip(rig, args.value(2, QStringLiteral("10000")).toInt());
    return ingest(rig, args.value(2, QStringLiteral("100000")).toInt());
}
