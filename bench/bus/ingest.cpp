// The published event ingest of the panel with the MQTT bridge on (JSON and
// Sparkplug B) against the same panel with it off: three panels of the same
// plant on one server take every burst at once, so a drift of the shared
// machine hits all alike; each one's time runs until its answer to the Stat
// that closes the burst.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "bus/benchbroker.h"
#include "bus/subscribercounter.h"
#include "common/blockingnode.h"
#include "common/childprocess.h"
#include "common/plantgenerator.h"
#include "common/reporttable.h"
#include "common/samples.h"
#include "link/keyfile.h"

namespace {

// Five whole modules of PlantGenerator, which gives ten controllers for the burst to cycle
// through.
constexpr int plantDevices = 50;
constexpr int trials = 5;
// Highest accepted quotient of the rate without the bridge by the rate with it.
constexpr double targetRatio = 1.3;

// One panel process with its configuration and its results. A ChildProcess cannot be copied, so
// neither can a Panel; lists hold pointers to the objects in main.
struct Panel
{
    Panel(const QString &node, const QString &label, const QString &busLines)
        : node(node), label(label), busLines(busLines)
    {
    }

    QString node;
    QString label;
    // Configuration lines of the bridge; none for the panel without it.
    QString busLines;
    ChildProcess process;
    // Events per second, one sample per trial.
    Samples rates;
};

int fail(const QString &what)
{
    std::fprintf(stderr, "bench-bus-ingest: %s\n", qPrintable(what));
    return 1;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QString keyFile(const QTemporaryDir &dir, const QString &node)
{
    return dir.filePath(QStringLiteral("keys/") + node + QStringLiteral(".key"));
}

// Null when the server cannot be reached or does not accept the key in time.
std::unique_ptr<BlockingNode> joined(const QTemporaryDir &dir, const QString &node, quint16 port)
{
    auto blocking = std::make_unique<BlockingNode>(node, readKeyFile(keyFile(dir, node)));
    return blocking->connectTo(port, 10000) ? std::move(blocking) : nullptr;
}

// Asks again about every half second, since a panel that is still starting may miss a request. The
// questions come from the client node, so repeated answers are addressed to it and not to the
// device whose lines runTrial reads.
bool answersStat(BlockingNode &client, const QString &target, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const QByteArray request = (client.name() + QLatin1Char('>') + target + " Stat\n").toUtf8();
    const QByteArray prefix = (target + QLatin1Char('>') + client.name() + " @Stat").toUtf8();
    while (!deadline.hasExpired()) {
        client.write(request);
        if (!client.readLineStarting(prefix, QDeadlineTimer(500)).isEmpty())
            return true;
    }
    return false;
}

// One flow event per controller in turn, then a Stat to each panel.
QByteArray burst(const PlantShape &shape, const QList<Panel *> &panels, int events)
{
    QByteArray bytes;
    // With ten controllers the longest event, such as "mfcs.c10>System _Ev_ChangedValue 48.5",
    // takes 38 bytes with its line feed, so 48 per event leaves room.
    bytes.reserve(qsizetype(events) * 48);
    // The value runs from 1 to 49 in steps of 0.5. As 10 is no multiple of 97, a controller's next
    // event carries another value: event 0 sends 1 for mfcs.c1 and event 10 sends 6.
    for (int i = 0; i < events; ++i)
        bytes +=
            (shape.mfcAddresses.at(i % shape.mfcAddresses.size()) + ">System _Ev_ChangedValue " +
             QString::number(1 + (i % 97) * 0.5) + QLatin1Char('\n'))
                .toUtf8();
    // The requests go last: a panel that works through its input in order answers them after it
    // has taken the events.
    for (const Panel *panel : panels)
        bytes += ("mfcs>" + panel->node + " Stat\n").toUtf8();
    return bytes;
}

bool runTrial(BlockingNode &device, const QByteArray &lines, const QList<Panel *> &panels,
              int events)
{
    // The clock starts before the write, so the time to send the burst counts for the panels
    // alike.
    QElapsedTimer clock;
    clock.start();
    device.write(lines);
    QList<bool> answered(panels.size(), false);
    while (answered.contains(false)) {
        // The limit of five minutes applies to each line anew, not to the whole trial.
        const QByteArray line = device.readLine(QDeadlineTimer(300000));
        if (line.isEmpty())
            return false;
        for (qsizetype p = 0; p < panels.size(); ++p) {
            // The flag keeps a panel from adding a second sample in the same trial.
            if (!answered[p] && line.startsWith((panels[p]->node + ">mfcs @Stat").toUtf8())) {
                answered[p] = true;
                // 20000 events answered after 0.4 s give 50000 per second.
                panels[p]->rates.add(events / (double(clock.nsecsElapsed()) / 1e9));
            }
        }
    }
    return true;
}

} // namespace

// bench-bus-ingest [EVENTS]
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int events = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("plumvane-bench-bus-XXXXXX")));
    BenchBroker broker;
    if (!dir.isValid() || !broker.start())
        return fail(QStringLiteral("no scratch directory or no broker"));
    const QString bus = QStringLiteral("MQTT_HOST 127.0.0.1\nMQTT_PORT %1\n").arg(broker.port());
    Panel off(QStringLiteral("PanelOff"), QString(), QString());
    Panel json(QStringLiteral("PanelJson"), QStringLiteral("JSON"), bus);
    Panel sparkplug(QStringLiteral("PanelSparkplug"), QStringLiteral("Sparkplug B"),
                    bus + QStringLiteral("MQTT_FORMAT sparkplug\n"));
    const QList<Panel *> panels{&off, &json, &sparkplug};

    QDir(dir.path()).mkpath(QStringLiteral("keys"));
    // The names that get a key: the two nodes this program joins as, the plant's valve node and,
    // below, the panels.
    QStringList nodes{QStringLiteral("client"), QStringLiteral("vb"), QStringLiteral("mfcs")};
    for (const Panel *panel : panels)
        nodes << panel->node;
    for (const QString &node : nodes)
        writeFile(keyFile(dir, node), (node + "-key-1\n" + node + "-key-2\n").toUtf8());
    ChildProcess server;
    // Port 0 leaves the choice to the system; the number comes back from the line the server
    // prints.
    quint16 port = 0;
    if (!server.start(QStringLiteral(KAVIX_SERVER_PATH),
                      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--keys"),
                       dir.filePath(QStringLiteral("keys"))}) ||
        !(port = server.waitForListeningPort(10000)))
        return fail(QStringLiteral("kavix-server did not start"));

    // Everything that reaches the broker from the two bridges.
    SubscriberCounter plumvane(broker.port(), "plumvane/#");
    SubscriberCounter sparkplugB(broker.port(), "spBv1.0/#");
    if (!plumvane.waitSubscribed() || !sparkplugB.waitSubscribed())
        return fail(QStringLiteral("no subscriber"));
    // Only the header differs between the panels, so the shape kept from the last pass has the
    // same controller addresses as the others.
    PlantShape shape;
    for (Panel *panel : panels) {
        const QString header =
            QStringLiteral("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\nKEY_FILE_NAME %2\n"
                           "NAME_ON_KAVIX %3\n%4")
                .arg(port)
                .arg(dir.filePath(QStringLiteral("keys/") + panel->node), panel->node,
                     panel->busLines);
        shape = PlantGenerator::generate(plantDevices, header);
        const QString work = dir.filePath(panel->node);
        QDir().mkpath(work);
        const QString config = work + QStringLiteral("/Plumvane.cfg");
        writeFile(config, shape.text.toUtf8());
        if (!panel->process.start(QStringLiteral(PLUMVANE_PATH),
                                  {QStringLiteral("-e"), QStringLiteral("-c"), config}, work,
                                  {QStringLiteral("QT_QPA_PLATFORM=offscreen")}))
            return fail(panel->node + QStringLiteral(" did not start"));
    }
    auto client = joined(dir, QStringLiteral("client"), port);
    auto device = joined(dir, QStringLiteral("mfcs"), port);
    if (!client || !device)
        return fail(QStringLiteral("nodes could not join"));
    for (const Panel *panel : panels)
        if (!answersStat(*client, panel->node, 30000))
            return fail(panel->node + QStringLiteral(" does not answer"));
    // Without this wait a bridge could still be connecting during the first burst, and its panel
    // would be measured without the work of publishing.
    if (!plumvane.waitForTopic("plumvane/PanelJson/status", 10000) ||
        !sparkplugB.waitForTopic("spBv1.0/plumvane/NBIRTH/PanelSparkplug", 10000))
        return fail(QStringLiteral("a bridge did not reach the broker"));
    // Lets lines from the start-up arrive and then drops them, so that they do not mix with the
    // first trial.
    QThread::msleep(500);
    device->drain();

    const QByteArray lines = burst(shape, panels, events);
    // Messages from the start-up are subtracted later, so that the total covers the bursts.
    const int publishedBefore = plumvane.count() + sparkplugB.count();
    for (int trial = 0; trial < trials; ++trial)
        if (!runTrial(*device, lines, panels, events))
            return fail(QStringLiteral("no answer after the burst"));
    // The bridges coalesce: far fewer messages than events, but some.
    QThread::msleep(300);
    const int published = plumvane.count() + sparkplugB.count() - publishedBefore;
    std::fprintf(stderr, "bench-bus-ingest: %d messages published for %d events\n", published,
                 events * trials);
    // Silent bridges would look free of cost, so a run without a single message counts as failed.
    if (published == 0)
        return fail(QStringLiteral("the bridges published nothing during the bursts"));

    const auto rate = [](double r) {
        return ReportTable::number(r / 1000.0) + QStringLiteral(" k/s");
    };
    int missed = 0;
    for (const Panel *panel : {&json, &sparkplug}) {
        // Above 1 the bridge costs time: 60 k/s off against 50 k/s on gives 1.2 and meets the
        // target, 60 against 40 gives 1.5 and misses it.
        const double ratio = off.rates.median() / panel->rates.median();
        const bool met = ratio <= targetRatio;
        missed += met ? 0 : 1;
        ReportTable::row(
            QStringLiteral("Event ingest with the MQTT bridge on (%1), %2-device "
                           "plant, %3 _ChangedValue + Stat, against it off "
                           "(median of %4)")
                .arg(panel->label)
                .arg(shape.devices)
                .arg(events)
                .arg(trials),
            rate(panel->rates.median()), rate(off.rates.median()), ReportTable::times(ratio),
            QStringLiteral("≤ ") + ReportTable::times(targetRatio), ReportTable::verdict(met));
    }
    return missed ? 1 : 0;
}
