// Runs the bus bridge from a configuration file, as the panel would, with one
// live valve; says "connected" on stdout once the broker took it. For tests
// that end a panel abruptly.
#include <cstdio>

#include <QCoreApplication>

#include "bus/busbridge.h"
#include "bus/bussettings.h"
#include "config/config.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2 || !config.readFile(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: bus-node CONFIG\n");
        return 2;
    }
    BusSettings settings;
    QString error;
    const QString node = config.value(QStringLiteral("NAME_ON_KAVIX"), QStringLiteral("Plumvane"));
    if (!settings.read(
            [](const QString &key, const QString &def) { return config.value(key, def); }, node,
            &error) ||
        !settings.enabled) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    BusBridge bridge(settings);
    QObject::connect(&bridge, &BusBridge::logLine,
                     [](const QString &line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
    QObject::connect(&bridge, &BusBridge::statusChanged, [&bridge] {
        if (bridge.status() == BusBridge::Status::Connected) {
            std::printf("connected\n");
            std::fflush(stdout);
        }
    });
    BusDevice valve;
    valve.kind = BusDevice::Kind::Valve;
    valve.name = QStringLiteral("1");
    valve.displayName = QStringLiteral("Ar L1");
    valve.open = true;
    valve.liveness = BusLiveness::Live;
    valve.time = QDateTime::currentDateTime();
    bridge.setDevice(valve);
    if (!bridge.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return app.exec();
}
