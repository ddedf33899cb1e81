// Messages per second that reach a subscriber when a burst of controller
// events goes through the bridge (JSON and Sparkplug B), against the floor of
// a bare libmosquitto client publishing the same number of ready-made
// messages to the same broker.
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <mosquitto.h>

#include "bus/benchbroker.h"
#include "bus/busbridge.h"
#include "bus/bussettings.h"
#include "bus/jsonpublisher.h"
#include "bus/subscribercounter.h"
#include "common/reporttable.h"
#include "common/samples.h"

namespace {

constexpr int rounds = 5;
// Highest accepted quotient of the bare client's rate by the bridge's rate.
constexpr double targetRatio = 2.0;

// The flow falls by 0.1 per round, so round 0 gives 199.5 and round 4 gives 199.1; the gas text
// repeats the same number.
BusDevice controllerEvent(int number, int round)
{
    BusDevice d;
    d.kind = BusDevice::Kind::Controller;
    d.name = QString::number(number);
    d.displayName = QStringLiteral("MFC-%1").arg(number);
    d.setValue = 200;
    d.flow = 199.5 - round * 0.1;
    d.unit = QStringLiteral("sccm");
    d.gas = QStringLiteral("%1 Ar").arg(d.flow);
    d.liveness = BusLiveness::Live;
    d.time = QDateTime::currentDateTime();
    return d;
}

// One event per controller, all at once: every one is the first of its
// device, so none is held back by the coalescing.
double bridgeRate(quint16 port, int devices, int round, bool sparkplug)
{
    // The round goes into the topic root and the Sparkplug group, so that a counter does not match
    // messages of an earlier round.
    const QString root = QStringLiteral("bench/r%1").arg(round);
    BusSettings settings;
    QString error;
    settings.read(
        [&](const QString &key, const QString &def) {
            if (key == "MQTT_HOST")
                return QStringLiteral("127.0.0.1");
            if (key == "MQTT_PORT")
                return QString::number(port);
            if (key == "MQTT_TOPIC_ROOT")
                return root;
            if (key == "MQTT_FORMAT")
                return sparkplug ? QStringLiteral("sparkplug") : QStringLiteral("json");
            if (key == "MQTT_SPARKPLUG_GROUP")
                return QStringLiteral("g%1").arg(round);
            return def;
        },
        QStringLiteral("Bench"), &error);
    // The filter covers device messages alone, one expected per device, so that other messages of
    // the bridge do not count towards `devices`. For Sparkplug B these are the device births.
    const QByteArray filter = sparkplug ? QStringLiteral("spBv1.0/g%1/DBIRTH/#").arg(round).toUtf8()
                                        : (root + "/device/#").toUtf8();
    SubscriberCounter counter(port, filter);
    // A negative rate marks a round that failed.
    if (!counter.waitSubscribed())
        return -1;
    BusBridge bridge(settings);
    if (!bridge.start(&error))
        return -1;
    QElapsedTimer wait;
    wait.start();
    // The event loop has to run while the bridge connects. The timer starts after this wait, so
    // the connection is not part of the rate.
    while (bridge.status() != BusBridge::Status::Connected && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < devices; ++i)
        bridge.setDevice(controllerEvent(i + 1, round));
    // This wait runs the event loop too, so work the bridge has queued there can go on while the
    // messages are counted.
    if (!counter.waitFor(devices, 60000))
        return -1;
    return devices / (timer.nsecsElapsed() / 1e9);
}

double floorRate(quint16 port, int devices, int round)
{
    const QByteArray root = "floor/r" + QByteArray::number(round);
    SubscriberCounter counter(port, root + "/#");
    if (!counter.waitSubscribed())
        return -1;
    // The payloads are made before the timer starts, so that the floor holds sending and delivery
    // but no JSON work.
    QList<QByteArray> payloads;
    for (int i = 0; i < devices; ++i)
        payloads << JsonPublisher::deviceJson(controllerEvent(i + 1, round));
    mosquitto *mosq = mosquitto_new(nullptr, true, nullptr);
    // The protocol version has to be set before the connect to take effect.
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_connect(mosq, "127.0.0.1", port, 30);
    // From here a thread of libmosquitto does the network work, so the publishing loop needs no
    // event loop.
    mosquitto_loop_start(mosq);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < devices; ++i) {
        const QByteArray topic = root + "/device/MFC" + QByteArray::number(i + 1);
        // Sent with QoS 1, so the broker acknowledges the message, and as retained.
        mosquitto_publish(mosq, nullptr, topic.constData(), int(payloads.at(i).size()),
                          payloads.at(i).constData(), 1, true);
    }
    const bool all = counter.waitFor(devices, 60000);
    // Read before the disconnect, so that the teardown is not timed.
    const double seconds = timer.nsecsElapsed() / 1e9;
    mosquitto_disconnect(mosq);
    // The thread has to end before the handle it works on is destroyed.
    mosquitto_loop_stop(mosq, true);
    mosquitto_destroy(mosq);
    return all ? devices / seconds : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int devices = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    // Has to precede the other libmosquitto calls, those in SubscriberCounter included.
    mosquitto_lib_init();
    BenchBroker broker;
    if (!broker.start()) {
        std::fprintf(stderr, "bench-bus: no broker\n");
        return 1;
    }
    const quint16 port = broker.port();
    Samples floor;
    Samples json;
    Samples sparkplug;
    // The three kinds take turns within a round, so that a slow spell of the machine touches them
    // alike.
    for (int round = 0; round < rounds; ++round) {
        floor.add(floorRate(port, devices, round));
        json.add(bridgeRate(port, devices, round, false));
        sparkplug.add(bridgeRate(port, devices, round, true));
    }
    int failed = 0;
    for (const auto &[name, samples] : {std::pair{QStringLiteral("JSON"), &json},
                                        std::pair{QStringLiteral("Sparkplug B"), &sparkplug}}) {
        const double rate = samples->median();
        // A floor of 90000 against 60000 gives 1.5 and passes; against 36000 it gives 2.5 and
        // misses. A median that is not positive counts as missed, and the 0 avoids dividing by it.
        const double ratio = rate > 0 ? floor.median() / rate : 0;
        const bool met = rate > 0 && ratio <= targetRatio;
        failed += met ? 0 : 1;
        ReportTable::row(QStringLiteral("MQTT burst of %1 controller events, %2, messages/s at a "
                                        "subscriber (median of %3)")
                             .arg(devices)
                             .arg(name)
                             .arg(rounds),
                         ReportTable::number(rate), ReportTable::number(floor.median()),
                         ReportTable::times(ratio),
                         QStringLiteral("≤ ") + ReportTable::times(targetRatio),
                         ReportTable::verdict(met));
    }
    return failed ? 1 : 0;
}
