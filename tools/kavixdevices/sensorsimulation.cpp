/*
 * Keeps the simulated sensors of the plant and changes their readings through faults and through
 * cylinders that run empty. The constructor creates the sensors and ties a supply's pressure to
 * its valve and the controllers below it. applyFault checks a fault and either injects it or holds
 * it back. start receives the running nodes, sets the timers of the held faults and begins the
 * periodic draw, which looks up valves and flows through the host.
 */
#include "kavixdevices/sensorsimulation.h"

#include <algorithm>

#include <QTimer>

#include "kavixdevices/devicehost.h"
#include "kavixdevices/devicelog.h"
#include "kavixdevices/devicenode.h"
#include "kavixdevices/deviceplan.h"
#include "kavixdevices/simulatedsensor.h"
#include "kavixdevices/valveblock.h"
#include "plant/plantdescription.h"
#include "plant/sensordescription.h"

namespace {

// The same form as the controllers' addresses, so that drawnFlow can look them up: "mfcs" and "1"
// give "mfcs.1", an empty channel gives "mfcs".
QString addressOf(const QString &node, const QString &channel)
{
    return channel.isEmpty() ? node : node + QLatin1Char('.') + channel;
}

// The kinds without a fixed value leave the switch and take the middle of their range: 0 to 10
// gives 5.
double restingValue(const SensorDescription::Sensor &sensor)
{
    switch (sensor.kind) {
    case SensorDescription::Gas:
        return 0;
    case SensorDescription::Switch:
        return 1;
    case SensorDescription::Pressure:
    case SensorDescription::Flow:
        break;
    }
    return (sensor.rangeLow() + sensor.rangeHigh()) / 2;
}

// The controllers that gas from `device` reaches, along the plant's lines.
QStringList controllersBelow(const PlantDescription &plant, int device)
{
    // Breadth first over device indexes. seen holds the start as well, so loops in the lines end
    // and a device is found once. Valve positions play no part: this is fixed at construction, and
    // a controller without an open way has its flow fall to 0 by itself.
    QList<int> todo{device};
    QList<int> seen{device};
    QStringList found;
    while (!todo.isEmpty()) {
        const int from = todo.takeFirst();
        for (const PlantDescription::Link &link : plant.links()) {
            if (link.from != from || link.to < 0 || seen.contains(link.to))
                continue;
            seen << link.to;
            todo << link.to;
            const PlantDescription::Device &below = plant.devices().at(link.to);
            if (below.kind == MFC)
                found << addressOf(below.devNode, below.devChannel);
        }
    }
    return found;
}

const SensorDescription::Supply *supplyOf(const SensorDescription &sensors, int sensor)
{
    for (const SensorDescription::Supply &supply : sensors.supplies()) {
        // Lines marked as skipped do not count, and the first usable one for the sensor wins.
        if (supply.line.skipped.isEmpty() && supply.sensor == sensor)
            return &supply;
    }
    return nullptr;
}

// A cylinder's reading moves in steps of this share of its span.
const double cylinderBand = 1e-3;

} // namespace

SensorSimulation::SensorSimulation(const SensorDescription &sensors, const PlantDescription &plant,
                                   Options options, QObject *parent)
    : QObject(parent), options(options), ticker(new QTimer(this))
{
    const QList<SensorDescription::Sensor> &list = sensors.sensors();
    // The index runs over skipped sensors too, because a supply refers to its sensor by position
    // in the full list.
    for (qsizetype index = 0; index < list.size(); ++index) {
        const SensorDescription::Sensor &sensor = list.at(index);
        if (!sensor.line.skipped.isEmpty())
            continue;
        const SensorDescription::Supply *supply = supplyOf(sensors, int(index));
        Served one;
        one.name = sensor.name;
        one.node = sensor.devNode;
        one.isGas = sensor.kind == SensorDescription::Gas;
        one.isSwitch = sensor.kind == SensorDescription::Switch;
        // A supplied sensor starts at full with a band of a thousandth of its span: 0.15 for a
        // span of 150. The sensors are children of this object, so the copies of Served and
        // Cylinder share the pointers without owning them.
        one.sensor =
            new SimulatedSensor(addressOf(sensor.devNode, sensor.devChannel),
                                supply ? supply->full : restingValue(sensor),
                                supply ? cylinderBand * (supply->full - supply->empty) : 0, this);
        served << one;
        if (supply) {
            const PlantDescription::Device &valve = plant.devices().at(supply->valve);
            cylinders << Cylinder{one.sensor,       valve.devNode,
                                  valve.devChannel, controllersBelow(plant, supply->valve),
                                  supply->full,     supply->empty};
        }
    }
    // Guards against a tiny interval for callers that fill Options without the limits of the
    // command line.
    ticker->setInterval(std::max(10, options.tickMs));
    connect(ticker, &QTimer::timeout, this, &SensorSimulation::draw);
}

void SensorSimulation::addTo(DevicePlan *plan) const
{
    for (const Served &one : served)
        plan->addSensor(one.node, one.sensor->address());
}

QList<SimulatedSensor *> SensorSimulation::sensorsAt(const QString &node) const
{
    QList<SimulatedSensor *> found;
    for (const Served &one : served) {
        if (one.node == node)
            found << one.sensor;
    }
    return found;
}

SimulatedSensor *SensorSimulation::sensor(const QString &name) const
{
    for (const Served &one : served) {
        if (one.name == name)
            return one.sensor;
    }
    return nullptr;
}

// Treats whatever is not a gas leak as exhaust-off, so callers must pass just these two kinds. It
// belongs before start, which is where held faults get their timers.
bool SensorSimulation::applyFault(const Fault &fault, QString *error)
{
    if (fault.kind == Fault::GasLeak) {
        // The name alone is not enough: a leak aimed at a pressure sensor is refused.
        const auto found = std::find_if(served.cbegin(), served.cend(), [&](const Served &one) {
            return one.name == fault.target && one.isGas;
        });
        if (found == served.cend()) {
            *error = QStringLiteral("leak: %1 is no gas detector of the plant").arg(fault.target);
            return false;
        }
    } else if (std::none_of(served.cbegin(), served.cend(),
                            [](const Served &one) { return one.isSwitch; })) {
        *error = QStringLiteral("exhaust-off: the plant has no switch sensor");
        return false;
    }
    // The delay counts from start, not from now, so the fault waits in the list until then.
    if (fault.afterMs > 0)
        delayed << fault;
    else
        inject(fault);
    return true;
}

void SensorSimulation::inject(const Fault &fault)
{
    for (const Served &one : std::as_const(served)) {
        if (fault.kind == Fault::GasLeak && one.name == fault.target) {
            one.sensor->setValue(fault.level);
            deviceLog(QStringLiteral("fault: gas detector %1 reads %2")
                          .arg(one.name, QString::number(fault.level, 'g', 6)));
            // The sensor is the context of the timer, so the reset is dropped if the sensor is
            // gone by then. The lambda holds its own copy of the entry, as the loop's reference
            // will have ended.
            if (fault.forMs > 0)
                QTimer::singleShot(fault.forMs, one.sensor, [one] {
                    one.sensor->setValue(0);
                    deviceLog(QStringLiteral("gas detector %1 reads 0 again").arg(one.name));
                });
        } else if (fault.kind == Fault::ExhaustOff && one.isSwitch) {
            one.sensor->setValue(0);
            deviceLog(QStringLiteral("fault: switch %1 reads 0: the exhaust is off").arg(one.name));
        }
    }
}

void SensorSimulation::start(const DeviceHost *devices)
{
    host = devices;
    // Captured by value, since the list is cleared right below; clearing it keeps another start
    // from injecting the same faults twice.
    for (const Fault &fault : std::as_const(delayed))
        QTimer::singleShot(fault.afterMs, this, [this, fault] { inject(fault); });
    delayed.clear();
    // Without cylinders there is nothing to draw and the ticker stays off. The clock starts along
    // with it, so the first draw covers the time since here.
    if (!cylinders.isEmpty()) {
        sinceDraw.start();
        ticker->start();
    }
}

void SensorSimulation::draw()
{
    // The measured time, not the nominal interval, so late ticks lose no gas. It restarts on each
    // draw, so time with the valve closed is not charged later.
    const double seconds = sinceDraw.restart() / 1000.0;
    for (const Cylinder &cylinder : std::as_const(cylinders)) {
        const double flow = drawnFlow(cylinder);
        if (flow <= 0)
            continue;
        const double span = cylinder.full - cylinder.empty;
        // At a flow of 100 the whole span goes in cylinderSecs. With full 100, empty 10, a flow of
        // 50, 0.25 s and 3600 s, the fall is 90 * 0.5 * 0.25 / 3600 = 0.003125.
        const double fall = span * flow / 100 * seconds / options.cylinderSecs;
        // The reading stops at 0, not at empty: gas drawn beyond that point lets it fall further.
        cylinder.sensor->setValue(std::max(0.0, cylinder.sensor->value() - fall));
    }
}

double SensorSimulation::drawnFlow(const Cylinder &cylinder) const
{
    // host is null until start has been called, and a node may be absent from it; both count as no
    // flow.
    const DeviceNode *valves = host ? host->node(cylinder.valveNode) : nullptr;
    if (!valves || !valves->valveBlock() || !valves->valveBlock()->isOn(cylinder.valveChannel))
        return 0;
    double flow = 0;
    for (const QString &address : cylinder.controllers) {
        // The part before the first dot is the node: "mfcs.1" is looked up at "mfcs", but the
        // controller by its full address.
        const DeviceNode *node = host->node(address.section(QLatin1Char('.'), 0, 0));
        // A controller that is not served adds nothing. presentValue brings a moving flow up to
        // date and is not below 0, so the sum cannot turn negative and refill a cylinder.
        if (FlowController *controller = node ? node->controller(address) : nullptr)
            flow += controller->presentValue();
    }
    return flow;
}
