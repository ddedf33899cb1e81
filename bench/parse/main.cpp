/*
 * Times the parsers of protocol lines, configuration lines and whole configuration files, each
 * against a plainer way to go through the same text. The benchmarks register themselves under
 * their function names; main runs them through a RatioReporter, then looks the times up by name
 * and prints one table row per pair. The number after the slash in a name is the index into the
 * line and name arrays, which ties registration, input and row together.
 */
#include <cstdio>
#include <iostream>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include "common/reporttable.h"
#include "config/config.h"
#include "config/itemline.h"
#include "link/smsg.h"
#include "parse/ratioreporter.h"

namespace {

const QString protocolLines[] = {
    QStringLiteral("term1>Plumvane.L2 SetGas Ar 20"),
    QStringLiteral("mfcs.c7>Plumvane.9 _ChangedValue 12.5"),
    QStringLiteral("term1>Plumvane Stat"),
};
// Names the rows by the same index as protocolLines, so both must keep one order.
const char *protocolNames[] = {"SetGas", "_ChangedValue", "Stat"};

// The quoted part holds blanks, so a plain split cuts the first line into 15 pieces, four of them
// from the quotes.
const QString configLines[] = {
    QStringLiteral("3 \"0 1 1 1\" N2 1.0 L1 VBlock ch3 40 20 4 4 N_ON"),
    QStringLiteral("12 \"2 0 1 1\" Ar 1.0 MFC12 mfcs c12 50 40 5 4 100 0.02"),
    QStringLiteral("VALVE 3 MFC 1"),
};
const char *configNames[] = {"VALVE", "MFC", "CONNECT"};

void parseLine(benchmark::State &state)
{
    const QString &line = protocolLines[state.range(0)];
    // One message serves all iterations, so its construction is not timed.
    SMsg msg;
    for (auto _ : state)
        benchmark::DoNotOptimize(msg.parse(line));
}

void splitProtocolLine(benchmark::State &state)
{
    const QString &line = protocolLines[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(line.split(QLatin1Char(' ')));
}

void takeItems(benchmark::State &state)
{
    const QString &line = configLines[state.range(0)];
    QString item;
    for (auto _ : state) {
        // Each iteration needs the whole line again, as the inner loop uses it up. The copy shares
        // its data with the original and costs little.
        QString rest = line;
        // The builders take a fixed count; all items is the same work.
        while (!rest.isEmpty()) {
            rest = takeFirstItem(rest, item);
            benchmark::DoNotOptimize(item);
        }
    }
}

void splitConfigLine(benchmark::State &state)
{
    const QString &line = configLines[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

// A configuration of 100 000 distinct keys, against reading its lines alone.
const int configKeys = 100000;

QString manyKeysFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("many.cfg"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        for (int i = 0; i < configKeys; ++i)
            file.write(QStringLiteral("KEY%1 %1 rest\n").arg(i).toUtf8());
    return path;
}

void readManyKeys(benchmark::State &state)
{
    // The directory and its file are made once, outside the timed loop, and go away when the
    // function returns.
    const QTemporaryDir dir;
    const QString path = manyKeysFile(dir);
    for (auto _ : state) {
        // A fresh object each time keeps the keys of one iteration out of the next; building and
        // destroying it is part of the time.
        Config c;
        benchmark::DoNotOptimize(c.readFile(path));
    }
}

void readLinesOnly(benchmark::State &state)
{
    const QTemporaryDir dir;
    const QString path = manyKeysFile(dir);
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly | QIODevice::Text);
        QTextStream in(&file);
        // Kept across the lines so that its buffer can be used again.
        QString line;
        while (in.readLineInto(&line))
            benchmark::DoNotOptimize(line);
    }
}

BENCHMARK(readManyKeys);
BENCHMARK(readLinesOnly);
// Runs as parseLine/0 to parseLine/2. A wider range needs more entries in the arrays and a higher
// limit in main's loops. The unit stays the default nanoseconds, which main's rows count on.
BENCHMARK(parseLine)->DenseRange(0, 2);
BENCHMARK(splitProtocolLine)->DenseRange(0, 2);
BENCHMARK(takeItems)->DenseRange(0, 2);
BENCHMARK(splitConfigLine)->DenseRange(0, 2);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The console report goes to stderr; stdout carries the table rows only.
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    // The rows below need the full set of benchmarks, since the reporter gives 0 for a name that
    // did not run.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int i = 0; i < 3; ++i) {
        const std::string arg = "/" + std::to_string(i);
        const double parse = reporter.time("parseLine" + arg);
        const double split = reporter.time("splitProtocolLine" + arg);
        // A ratio above 1 means that the parser takes longer than the split: 300 ns against 200 ns
        // gives 1.5.
        ReportTable::row(
            QStringLiteral("SMsg::parse, %1 line").arg(QLatin1String(protocolNames[i])),
            ReportTable::number(parse) + QStringLiteral(" ns"),
            ReportTable::number(split) + QStringLiteral(" ns"), ReportTable::times(parse / split),
            QStringLiteral("-"), QStringLiteral("-"));
    }
    for (int i = 0; i < 3; ++i) {
        const std::string arg = "/" + std::to_string(i);
        const double take = reporter.time("takeItems" + arg);
        const double split = reporter.time("splitConfigLine" + arg);
        ReportTable::row(
            QStringLiteral("takeFirstItem, whole %1 line").arg(QLatin1String(configNames[i])),
            ReportTable::number(take) + QStringLiteral(" ns"),
            ReportTable::number(split) + QStringLiteral(" ns"), ReportTable::times(take / split),
            QStringLiteral("-"), QStringLiteral("-"));
    }
    // The reporter joins name and arguments with a slash, so a benchmark without arguments still
    // ends in one.
    const double load = reporter.time("readManyKeys/");
    const double lines = reporter.time("readLinesOnly/");
    // Times are in nanoseconds: dividing by 1e6 gives milliseconds, and the limit of 1000 ms is
    // 1e9.
    ReportTable::row(QStringLiteral("Config::readFile, 100 000 keys"),
                     ReportTable::number(load / 1e6) + QStringLiteral(" ms"),
                     ReportTable::number(lines / 1e6) + QStringLiteral(" ms"),
                     ReportTable::times(load / lines), QStringLiteral("< 1000 ms"),
                     ReportTable::verdict(load < 1e9));
    benchmark::Shutdown();
    return 0;
}
