#include "e2e/rig.h"

#include <QDir>
#include <QFile>

#include "common/keyfile.h"
#include "common/plantgenerator.h"

namespace {

const QStringList nodeNames{"Plumvane", "echo", "echolog", "client", "vb", "mfcs"};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

Rig::Rig() : dir(QDir::temp().filePath(QStringLiteral("plumvane-bench-XXXXXX"))) {}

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
    if (!echo.start(QStringLiteral(BENCH_ECHO_PATH),
                    {QStringLiteral("echo"), keyFile(QStringLiteral("echo")),
                     QString::number(serverPort)})) {
        *error = QStringLiteral("bench-echo did not start");
        return false;
    }
    if (!echoLog.start(QStringLiteral(BENCH_ECHO_PATH),
                       {QStringLiteral("echolog"), keyFile(QStringLiteral("echolog")),
                        QString::number(serverPort),
                        dir.filePath(QStringLiteral("echolog.log"))})) {
        *error = QStringLiteral("bench-echo did not start");
        return false;
    }
    const QString header = QStringLiteral("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\nKEY_FILE_NAME %2\n")
                               .arg(serverPort)
                               .arg(dir.filePath(QStringLiteral("keys/Plumvane")));
    shape = PlantGenerator::generate(plantDevices, header);
    const QString config = dir.filePath(QStringLiteral("panel/Plumvane.cfg"));
    writeFile(config, shape.text.toUtf8());
    if (!panel.start(QStringLiteral(PLUMVANE_PATH),
                     {QStringLiteral("-e"), QStringLiteral("-c"), config}, panelDir(),
                     {QStringLiteral("QT_QPA_PLATFORM=offscreen")})) {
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
