/*
 * Sets up the processes an end-to-end measurement needs and hands out nodes connected to them. The
 * order in start matters: directories and key files come first, then both servers, then the plant
 * text, which carries the first server's port, and last the echo nodes and the panel. Success
 * means only that the processes were started, so callers use waitUntilAnswering before they
 * measure. The ports and the plant shape are filled in by start, so node, floorNode and plant are
 * of use only after it.
 */
#include "e2e/rig.h"

#include <QDir>
#include <QFile>

#include "link/keyfile.h"
#include "common/plantgenerator.h"

namespace {

// Each name gets a key file in start, and joined reads it back, so a new benchmark node has to be
// listed here as well.
const QStringList nodeNames{"Plumvane", "echo", "echoblock", "client", "vb", "mfcs"};
// Room for the Stat answer of the largest plant.
const qsizetype maxLine = 4 * 1024 * 1024;
const qsizetype maxQueue = qsizetype(1) << 30;

// A short write counts as a failure, just like a file that cannot be opened.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// About the width of the panel's data-log line: seconds, a short flow text
// per controller, a state per valve, the stamp.
qsizetype recordWidth(const PlantShape &shape)
{
    // 10 controllers and 20 valves give 11 + 50 + 40 + 25 = 126 bytes.
    return 11 + 5 * shape.mfcs + 2 * shape.valves + 25;
}

// The demo's own plant, on the rig's server with the rig's key.
PlantShape demoPlant(const QString &header)
{
    QFile file(QStringLiteral(PLUMVANE_DEMO_CONFIG));
    PlantShape shape;
    // The text is still empty here, which start reports as a missing demo plant.
    if (!file.open(QIODevice::ReadOnly))
        return shape;
    shape.text = header;
    shape.name = QStringLiteral("demo plant");
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char(' '), 0, 0);
        // The header already sets these three keys, so the demo's own lines for them are left out;
        // every other line is copied as it is.
        if (key != QLatin1String("KAVIX_IP") && key != QLatin1String("KAVIX_PORT") &&
            key != QLatin1String("KEY_FILE_NAME"))
            shape.text += line + QLatin1Char('\n');
        // Each comparison adds 0 or 1, so a line counts for one kind at most.
        shape.valves += key == QLatin1String("VALVE");
        shape.mfcs += key == QLatin1String("MFC");
        shape.plainNodes += key == QLatin1String("NODE");
        shape.connections += key == QLatin1String("CONNECT");
    }
    shape.devices = shape.valves + shape.mfcs + shape.plainNodes;
    shape.valveNode = QStringLiteral("vb1");
    shape.mfcNode = QStringLiteral("mfcs");
    for (int m = 1; m <= shape.mfcs; ++m)
        shape.mfcAddresses << QStringLiteral("mfcs.%1").arg(m);
    return shape;
}

} // namespace

Rig::Rig() : dir(QDir::temp().filePath(QStringLiteral("plumvane-bench-XXXXXX")))
{
    // A non-empty BENCH_KEEP leaves the directory in place after the run, with its logs and
    // configuration.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_KEEP"));
}

QString Rig::keyFile(const QString &name) const
{
    return dir.filePath(QStringLiteral("keys/") + name + QStringLiteral(".key"));
}

bool Rig::start(int plantDevices, QString *error)
{
    if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("keys")) ||
        !QDir(dir.path()).mkpath(QStringLiteral("panel"))) {
        *error = QStringLiteral("no scratch directory");
        return false;
    }
    // The keys are in place before any process that is pointed at them starts.
    for (const QString &name : nodeNames)
        writeFile(keyFile(name), (name + "-key-1\n" + name + "-key-2\n").toUtf8());

    if (!startServer(server, &serverPort) || !startServer(floorServer, &floorPort)) {
        *error = QStringLiteral("kavix-server did not start");
        return false;
    }
    const QString header = QStringLiteral("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\nKEY_FILE_NAME %2\n")
                               .arg(serverPort)
                               .arg(dir.filePath(QStringLiteral("keys/Plumvane")));
    // The header needs the port, so the plant can be made only once the first server listens. Zero
    // devices or fewer select the demo plant.
    shape = plantDevices > 0 ? PlantGenerator::generate(plantDevices, header) : demoPlant(header);
    if (shape.text.isEmpty()) {
        *error = QStringLiteral("no demo plant");
        return false;
    }
    // The floor subscribes as the panel's devices do: each valve to its
    // block, each controller to its node and to its own address.
    QByteArray subscriptions;
    for (int v = 1; v <= shape.valves; ++v)
        subscriptions += QByteArray::number(v) + ' ' + shape.valveNode.toUtf8() + '\n';
    // A controller gives two lines: the second one of node mfcs gives "2 mfcs" and "2 mfcs.2".
    // Addresses are stored from index 0 while controllers count from 1.
    for (int m = 1; m <= shape.mfcs; ++m)
        subscriptions += QByteArray::number(m) + ' ' + shape.mfcNode.toUtf8() + '\n' +
                         QByteArray::number(m) + ' ' + shape.mfcAddresses.at(m - 1).toUtf8() + '\n';
    const QString subscriptionFile = dir.filePath(QStringLiteral("subscriptions"));
    writeFile(subscriptionFile, subscriptions);
    // All three run the same program. The first two share the name echo and one key file, which
    // works because each joins a different server.
    if (!echo.start(QStringLiteral(BENCH_ECHO_PATH),
                    {QStringLiteral("echo"), keyFile(QStringLiteral("echo")),
                     QString::number(serverPort)}) ||
        !echoFloor.start(
            QStringLiteral(BENCH_ECHO_PATH),
            {QStringLiteral("echo"), keyFile(QStringLiteral("echo")), QString::number(floorPort),
             QStringLiteral("--subscribe"), subscriptionFile, QStringLiteral("--record"),
             QString::number(recordWidth(shape)), dir.filePath(QStringLiteral("floor.log"))}) ||
        !echoBlocking.start(QStringLiteral(BENCH_ECHO_PATH),
                            {QStringLiteral("echoblock"), keyFile(QStringLiteral("echoblock")),
                             QString::number(serverPort), QStringLiteral("--blocking")})) {
        *error = QStringLiteral("bench-echo did not start");
        return false;
    }
    const QString config = dir.filePath(QStringLiteral("panel/Plumvane.cfg"));
    writeFile(config, shape.text.toUtf8());
    if (!panel.start(QStringLiteral(PLUMVANE_PATH),
                     {QStringLiteral("-e"), QStringLiteral("-c"), config}, panelDir(),
                     {QStringLiteral("QT_QPA_PLATFORM=offscreen")},
                     dir.filePath(QStringLiteral("panel-debug.log")))) {
        *error = QStringLiteral("Plumvane did not start");
        return false;
    }
    return true;
}

// Nothing is lost in a burst: a receiver's queue holds all of it.
bool Rig::startServer(ChildProcess &process, quint16 *port)
{
    // Port 0 leaves the choice to the system, so the two servers cannot collide. The port is read
    // only if the process started, and a result of 0 counts as a failure.
    return process.start(QStringLiteral(KAVIX_SERVER_PATH),
                         {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--keys"),
                          dir.filePath(QStringLiteral("keys")), QStringLiteral("--max-line"),
                          QString::number(maxLine), QStringLiteral("--max-queue"),
                          QString::number(maxQueue)}) &&
           (*port = process.waitForListeningPort(10000)) != 0;
}

std::unique_ptr<BlockingNode> Rig::node(const QString &name)
{
    return joined(name, serverPort);
}

std::unique_ptr<BlockingNode> Rig::floorNode(const QString &name)
{
    return joined(name, floorPort);
}

// The caller owns the node and has to check for null, which means that no connection came about
// within 10 s.
std::unique_ptr<BlockingNode> Rig::joined(const QString &name, quint16 port)
{
    auto node = std::make_unique<BlockingNode>(name, readKeyFile(keyFile(name)));
    if (!node->connectTo(port, 10000))
        return nullptr;
    return node;
}

bool Rig::waitUntilAnswering(BlockingNode &client, const QString &target, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const QByteArray request = (client.name() + QLatin1Char('>') + target + " Stat\n").toUtf8();
    const QByteArray prefix = (target + QLatin1Char('>') + client.name() + " @Stat").toUtf8();
    while (!deadline.hasExpired()) {
        client.write(request);
        // Each wait is at most 500 ms and never runs past the deadline: with 200 ms left it is 200
        // ms. The lower bound of 1 ms covers a deadline that expires during the write.
        const QDeadlineTimer retry(qMin<qint64>(500, qMax<qint64>(1, deadline.remainingTime())));
        if (!client.readLineStarting(prefix, retry).isEmpty())
            return true;
    }
    return false;
}
