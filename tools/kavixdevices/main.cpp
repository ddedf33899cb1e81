/*
 * Builds the simulated plant from the command line and the configuration, then runs it in the
 * event loop. The options name the configuration, which yields the description, the plan of nodes
 * and the sensors; the host is set up from these and started. Bad usage or an unusable
 * configuration ends with status 2, a failed setup with 1, and otherwise the host's finished
 * signal decides.
 */
#include <csignal>
#include <cstdio>

#include <QCoreApplication>

#include "config/config.h"
#include "kavixdevices/devicehost.h"
#include "kavixdevices/devicelog.h"
#include "kavixdevices/deviceplan.h"
#include "kavixdevices/devicesoptions.h"
#include "kavixdevices/sensorsimulation.h"
#include "kavixdevices/signalwatcher.h"
#include "plant/plantdescription.h"
#include "plant/sensordescription.h"

namespace {

int usageError(const QString &text)
{
    std::fprintf(stderr, "kavix-devices: %s\n", qPrintable(text));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kavix-devices"));

    DevicesOptions options;
    QString error;
    if (!DevicesOptions::parse(app, &options, &error))
        return usageError(error);
    Config plantConfig;
    if (!plantConfig.readFile(options.configPath))
        return usageError(QStringLiteral("cannot read ") + options.configPath);
    if (!options.applyConfig(plantConfig, &error))
        return usageError(error);
    const PlantDescription description = PlantDescription::fromConfig(plantConfig);
    DevicePlan plan = DevicePlan::fromDescription(description);
    SensorSimulation sensors(SensorDescription::fromConfig(plantConfig, description), description,
                             options.sensors);
    // Before the check for an empty plan, so a plant that has just sensors is still served.
    sensors.addTo(&plan);
    if (plan.isEmpty())
        return usageError(options.configPath + QStringLiteral(" names no device-driver node"));

    // Declared after the sensors and so destroyed before them, which keeps the pointer it is given
    // below valid for its whole life.
    DeviceHost host;
    host.setSensors(&sensors);
    host.setFlowPaths(FlowPaths(description));
    // The sensors and flow paths are handed over first, because the faults passed here may name a
    // gas detector or a valve.
    if (!host.setUp(plan, options.keysDir, options.behaviour, options.faults, &error)) {
        deviceLog(error);
        return 1;
    }
    SignalWatcher watcher;
    QObject::connect(&watcher, &SignalWatcher::signalled, &host, [&host](int number) {
        host.stop(QStringLiteral("got %1").arg(number == SIGINT ? "SIGINT" : "SIGTERM"));
    });
    // The number that finished carries becomes the exit status of the process.
    QObject::connect(&host, &DeviceHost::finished, &app, &QCoreApplication::exit);
    host.setReconnectLimit(options.reconnectMs);
    host.start(options.host, options.port);
    return app.exec();
}
