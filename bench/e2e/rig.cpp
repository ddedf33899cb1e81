#include "e2e/rig.h"

#include <QDir>
#include <QFile>

#include "link/keyfile.h"
#include "common/plantgenerator.h"

namespace {

const QStringList nodeNames{"Plumvane", "echo", "echoblock", "client", "vb", "mfcs"};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

Rig::Rig() : dir(QDir::temp().filePath(QStringLiteral("plumvane-bench-XXXXXX")))
{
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
    for (const QString &name : nodeNames)
        writeFile(keyFile(name), (name + "-key-1\n" + name + "-key-2\n").toUtf8());

    if (!server.start(QStringLiteral(KAVIX_SERVER_PATH),
                      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--keys"),
                       dir.filePath(QStringLiteral("keys"))}) ||
        !(serverPort = server.waitForListeningPort(10000))) {
        *error = QStringLiteral("kavix-server did not start");
        return false;
    }
    const QString header = QStringLiteral("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\nKEY_FILE_NAME %2\n")
                               .arg(serverPort)
                               .arg(dir.filePath(QStringLiteral("keys/Plumvane")));
    shape = PlantGenerator::generate(plantDevices, header);
    // The floor subscribes as the panel's devices do: each valve to its
    // block, each controller to its node and to its own address.
    QByteArray subscriptions;
    for (int v = 1; v <= shape.valves; ++v)
        subscriptions += QByteArray::number(v) + ' ' + shape.valveNode.toUtf8() + '\n';
    for (int m = 1; m <= shape.mfcs; ++m)
        subscriptions += QByteArray::number(m) + ' ' + shape.mfcNode.toUtf8() + '\n' +
                         QByteArray::number(m) + ' ' + shape.mfcAddresses.at(m - 1).toUtf8() + '\n';
    const QString subscriptionFile = dir.filePath(QStringLiteral("subscriptions"));
    writeFile(subscriptionFile, subscriptions);
    if (!echo.start(QStringLiteral(BENCH_ECHO_PATH),
                    {QStringLiteral("echo"), keyFile(QStringLiteral("echo")),
                     QString::number(serverPort), QStringLiteral("--subscribe"),
                     subscriptionFile}) ||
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

std::unique_ptr<BlockingNode> Rig::node(const QString &name)
{
    auto node = std::make_unique<BlockingNode>(name, readKeyFile(keyFile(name)));
    if (!node->connectTo(serverPort, 10000))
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
        const QDeadlineTimer retry(qMin<qint64>(500, qMax<qint64>(1, deadline.remainingTime())));
        if (!client.readLineStarting(prefix, retry).isEmpty())
            return true;
    }
    return false;
}
