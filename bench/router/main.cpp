/*
 * Times a router from outside through blocking socket clients: lines per second to one and to ten
 * receivers, the cost of another node's subscriptions, and the median round trip. main writes the
 * key files, then gives inTurns pairs of a router and a measure. For each sample measureOnce
 * starts a process, learns its port and runs the measure against it. A run that fails yields 0,
 * and a row whose server median is 0 cannot meet its target.
 */
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/childprocess.h"
#include "common/reporttable.h"
#include "common/samples.h"
#include "router/routerclient.h"

namespace {

using Clock = std::chrono::steady_clock;

const int rounds = 5;
// Lines in flight at most: well inside the server's queue per receiver, so
// that the figure is the rate at which nothing is lost.
const long window = 16384;
const int otherSubscriptions = 1000;

// The command that starts one contender. The measures know it only by its port, so the same
// clients drive both.
struct Router
{
    QString program;
    QStringList arguments;
    QStringList environment;
};

// Set by main before writeKeys runs and before the server's arguments are built from it.
QString keysDir;

std::string nodeName(const char *base, int i)
{
    return base + std::to_string(i);
}

// Lines per second from one sender, to one receiver or as events to `receivers`
// watchers, with `bystanders` subscriptions of another node to other names.
double throughput(quint16 port, int receivers, bool events, int bystanders, long lines)
{
    RouterClient source;
    if (!source.join(port, "src"))
        return 0;
    // RouterClient can be neither copied nor moved, so the growing vector holds pointers.
    std::vector<std::unique_ptr<RouterClient>> sinks;
    for (int i = 0; i < receivers; ++i) {
        sinks.push_back(std::make_unique<RouterClient>());
        const std::string name = nodeName("dst", i);
        if (!sinks.back()->join(port, name))
            return 0;
        // The answer is awaited so that the watcher is registered before the first event; an event
        // sent earlier would be missing from its count and its reader would wait on.
        if (events && !(sinks.back()->writeAll(name + ">System flgon src\n") &&
                        !sinks.back()->readLine().empty()))
            return 0;
    }
    RouterClient bystander;
    if (bystanders > 0) {
        // These are names nobody publishes under, so the bystander gets no events and only fills
        // the router's tables.
        std::string asked;
        for (int i = 0; i < bystanders; ++i)
            asked += "by>System flgon " + nodeName("w", i) + '\n';
        if (!bystander.join(port, "by") || !bystander.writeAll(asked))
            return 0;
        // One answer per subscription is read back, so that all of them are in place before the
        // clock starts.
        for (int i = 0; i < bystanders; ++i)
            if (bystander.readLine().empty())
                return 0;
    }
    // The direct line goes to dst0 alone, so `events` false needs exactly one receiver: the others
    // would never see a line.
    const std::string line =
        events ? "src>System _Ev_ChangedValue 12.5\n" : "src>dst0 SetValue 12.5\n";
    const long batchLines = 1024;
    std::string batch;
    for (long i = 0; i < batchLines; ++i)
        batch += line;
    // Sized once, since atomics cannot be moved. Each reader writes its own count and the sender
    // reads them all.
    std::vector<std::atomic<long>> counts(static_cast<size_t>(receivers));
    std::vector<std::thread> readers;
    const auto start = Clock::now();
    for (int i = 0; i < receivers; ++i)
        readers.emplace_back([&, i] { sinks[size_t(i)]->countLines(lines, &counts[size_t(i)]); });
    long sent = 0;
    while (sent < lines) {
        // The slowest receiver holds the sender back. With 17408 lines sent and 1023 read, the gap
        // is 16385 and the sender yields; at 1024 read it is 16384 and the next batch goes. The
        // test comes before the batch, so a further 1024 lines can be on their way.
        long slowest = lines;
        for (const auto &count : counts)
            slowest = std::min(slowest, count.load(std::memory_order_acquire));
        if (sent - slowest > window) {
            std::this_thread::yield();
            continue;
        }
        const long now = std::min(batchLines, lines - sent);
        // The last batch is cut at a line's end: 5000000 lines are 4882 full batches and one of
        // 832.
        if (!source.writeAll(std::string_view(batch).substr(0, size_t(now) * line.size())))
            break;
        sent += now;
    }
    // The clock stops after the last receiver has read its last line, not when the sender is done.
    for (std::thread &reader : readers)
        reader.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const auto &count : counts)
        if (count.load() < lines)
            return 0;
    // Counts lines sent, not deliveries: 1000000 events in 2 s are 500000 per second, even with
    // ten watchers reading each of them.
    return double(lines) / seconds;
}

// Answers "X>echo ping N" with "echo>X pong N" until "quit".
void echo(RouterClient *node)
{
    for (std::string line; !(line = node->readLine()).empty();) {
        if (line.find(" quit") != std::string::npos)
            return;
        // In "cli>echo ping 7" the '>' is at 3 and the first blank at 8, so the sender is "cli",
        // the name between them "echo", and the answer "echo>cli pong 7".
        const size_t gt = line.find('>');
        const size_t blank = line.find(' ');
        const std::string from = line.substr(0, gt);
        node->writeAll(line.substr(gt + 1, blank - gt - 1) + '>' + from + " pong" +
                       line.substr(line.rfind(' ')) + '\n');
    }
}

// Median microseconds of `count` round trips one at a time, after 300 unmeasured.
double roundTrip(RouterClient &client, int count)
{
    Samples samples;
    for (int i = 0; i < count + 300; ++i) {
        const auto start = Clock::now();
        if (!client.writeAll("cli>echo ping " + std::to_string(i) + '\n') ||
            client.readLine().empty())
            return 0;
        if (i >= 300)
            samples.add(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    // Lets echo return, since the caller joins its thread next.
    client.writeAll("cli>echo quit\n");
    return samples.median();
}

// Both nodes have joined before the first request, so the router already knows "echo" when a line
// for it arrives. The echo node belongs to its thread until the join.
double roundTripThrough(quint16 port, int count)
{
    RouterClient echoNode;
    RouterClient client;
    if (!echoNode.join(port, "echo") || !client.join(port, "cli"))
        return 0;
    std::thread echoing(echo, &echoNode);
    const double median = roundTrip(client, count);
    echoing.join();
    return median;
}

// The same lines straight to an echo on its own socket.
double roundTripDirect(int count)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the kernel picks a free one and getsockname writes it back for
    // connectTo.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr *>(&address), size);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size);
    RouterClient client;
    // The connection waits in the listen queue until accept takes it, so the client may connect
    // before this thread runs. `peer` owns the accepted descriptor and closes it when the echo
    // ends.
    std::thread echoing([&] {
        RouterClient peer;
        peer.adopt(::accept(listener, nullptr, nullptr));
        echo(&peer);
    });
    double median = 0;
    if (client.connectTo(ntohs(address.sin_port)))
        median = roundTrip(client, count);
    echoing.join();
    ::close(listener);
    return median;
}

// Gives 0 when the process does not start or no port is learnt in time. `process` stays in scope
// until the measure has returned.
double measureOnce(const Router &router, const std::function<double(quint16)> &measure)
{
    ChildProcess process;
    if (!process.start(router.program, router.arguments, {}, router.environment))
        return 0;
    const quint16 port = process.waitForListeningPort(10000);
    return port == 0 ? 0 : measure(port);
}

// Runs each measure on a fresh process of its router, in turns, `rounds`
// times, so that the machine's drift falls on all alike; the medians.
std::vector<double>
inTurns(const std::vector<std::pair<const Router *, std::function<double(quint16)>>> &measures)
{
    std::vector<Samples> samples(measures.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < measures.size(); ++i)
            samples[i].add(measureOnce(*measures[i].first, measures[i].second));
    // The medians keep the order of `measures`; callers pick them by position.
    std::vector<double> medians;
    for (const Samples &s : samples)
        medians.push_back(s.median());
    return medians;
}

// One key file for each name that joins, all with the key "k" that RouterClient::join sends. dst0
// to dst9 are enough for ten receivers; more would need more files here.
void writeKeys()
{
    QStringList names{"src", "by", "cli", "echo"};
    for (int i = 0; i < 10; ++i)
        names << QStringLiteral("dst%1").arg(i);
    for (const QString &name : names) {
        QFile file(QDir(keysDir).filePath(name + QStringLiteral(".key")));
        if (file.open(QIODevice::WriteOnly))
            file.write("k\n");
    }
}

QString rate(double perSecond)
{
    return perSecond >= 1e6 ? ReportTable::number(perSecond / 1e6) + QStringLiteral(" M/s")
                            : ReportTable::number(perSecond / 1e3) + QStringLiteral(" k/s");
}

// The ratio says how many times slower than the floor the server is: 6 M/s against 2 M/s gives 3,
// which still meets a target of 3.
void rateRow(const QString &figure, double server, double floor, double target)
{
    const double ratio = server > 0 ? floor / server : 0;
    ReportTable::row(figure, rate(server), rate(floor), ReportTable::times(ratio),
                     QStringLiteral("≤ %1× floor").arg(target),
                     ReportTable::verdict(server > 0 && ratio <= target));
}

} // namespace

// bench-router [--server PATH] [roundtrip]: kavix-server against a plain epoll relay
// (bench-relay), each on a process of its own, with blocking clients.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    QString serverPath = QStringLiteral(KAVIX_SERVER_PATH);
    // A "--server" with nothing after it leaves the built-in path in place.
    const qsizetype at = args.indexOf(QStringLiteral("--server"));
    if (at > 0 && at + 1 < args.size())
        serverPath = args.at(at + 1);
    QTemporaryDir scratch;
    keysDir = scratch.path();
    writeKeys();
    const Router server{serverPath, {"--port", "0", "--keys", keysDir}, {}};
    const Router relay{QStringLiteral(BENCH_RELAY_PATH), {}, {}};

    const bool all = !args.contains(QStringLiteral("roundtrip"));
    const long oneToOne = 5000000;
    const long fanOut = 1000000;
    const long published = 2000000;
    // The inner function copies its values because it is called after this one has returned and
    // its parameters are gone.
    const auto lines = [&](int receivers, bool events, int others, long count) {
        return [=](quint16 port) { return throughput(port, receivers, events, others, count); };
    };
    if (all) {
        const auto oneOne = inTurns(
            {{&server, lines(1, false, 0, oneToOne)}, {&relay, lines(1, false, 0, oneToOne)}});
        rateRow(
            QStringLiteral("Router one-to-one, %1 lines (median of %2)").arg(oneToOne).arg(rounds),
            oneOne[0], oneOne[1], 3);
        const auto oneTen =
            inTurns({{&server, lines(10, true, 0, fanOut)}, {&relay, lines(10, true, 0, fanOut)}});
        rateRow(QStringLiteral("Router one-to-ten, %1 events published to 10 watchers (median "
                               "of %2)")
                    .arg(fanOut)
                    .arg(rounds),
                oneTen[0], oneTen[1], 3);
        // The server is its own floor here: one foreign subscription against 1000, so that the
        // ratio shows only what the unrelated names cost.
        const auto crowd = inTurns({{&server, lines(1, true, 1, published)},
                                    {&server, lines(1, true, otherSubscriptions, published)}});
        const double slowdown = crowd[1] > 0 ? crowd[0] / crowd[1] : 0;
        ReportTable::row(QStringLiteral("Router events to one watcher, another node holding %1 "
                                        "subscriptions / holding 1 (median of %2)")
                             .arg(otherSubscriptions)
                             .arg(rounds),
                         rate(crowd[1]), rate(crowd[0]), ReportTable::times(slowdown),
                         QStringLiteral("≤ 1.2×"),
                         ReportTable::verdict(crowd[1] > 0 && slowdown <= 1.2));
    }
    const int trips = 10000;
    // The first entry ignores the port and talks to its own echo; the relay process started for it
    // stands idle, as inTurns needs a router for each measure.
    const auto trip =
        inTurns({{&relay, [&](quint16) { return roundTripDirect(trips); }},
                 {&server, [&](quint16 port) { return roundTripThrough(port, trips); }},
                 {&relay, [&](quint16 port) { return roundTripThrough(port, trips); }}});
    const double direct = trip[0];
    const double viaServer = trip[1];
    const double viaRelay = trip[2];
    // Only the time added to direct TCP is compared. With 10 µs direct, 18 through the relay and
    // 20 through the server, this is 10 / 8 = 1.25. If the relay adds nothing there is no divisor,
    // and the value stays 0.
    const double overhead = viaRelay > direct ? (viaServer - direct) / (viaRelay - direct) : 0;
    ReportTable::row(QStringLiteral("Router round trip, median (%1 each, %2 rounds), over "
                                    "direct TCP (%3 µs)")
                         .arg(trips)
                         .arg(rounds)
                         .arg(ReportTable::number(direct)),
                     ReportTable::number(viaServer) + QStringLiteral(" µs"),
                     ReportTable::number(viaRelay) + QStringLiteral(" µs"),
                     QStringLiteral("overhead %1 / %2 µs = %3")
                         .arg(ReportTable::number(viaServer - direct),
                              ReportTable::number(viaRelay - direct), ReportTable::times(overhead)),
                     QStringLiteral("overhead ≤ 1.3× floor's"),
                     ReportTable::verdict(viaServer > 0 && overhead <= 1.3));
    return 0;
}
