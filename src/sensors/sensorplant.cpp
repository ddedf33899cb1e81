/*
 * Holds a device for each usable sensor line and turns its changes into supply checks, trips and
 * signals. A device's changed() leads to look(), which passes the reading to the supply's health,
 * asks SensorTrips what fires, then journals it and has the valves closed. Resets from the panel
 * and by request both end in SensorTrips. Devices, supplies and states share the sensor positions
 * of the description.
 */
#include "sensors/sensorplant.h"

#include <algorithm>

#include "app/logmessage.h"
#include "link/kavix.h"
#include "link/smsg.h"
#include "sensors/sensoranswers.h"
#include "sensors/sensordevice.h"
#include "sensors/sensorstate.h"
#include "sensors/supplyhealth.h"

SensorPlant::SensorPlant(const SensorDescription &description, const PlantDescription &plant,
                         Kavix *link, const AlarmClock *clock, QObject *parent)
    : QObject(parent), sensorDescription(description), plantDevices(plant.devices()), link(link),
      sensorTrips(description)
{
    const QList<SensorDescription::Sensor> &sensors = description.sensors();
    supplies.resize(sensors.size());
    for (int index = 0; index < sensors.size(); ++index) {
        const SensorDescription::Sensor &sensor = sensors.at(index);
        if (!sensor.line.skipped.isEmpty()) {
            // The null keeps later positions in step: with sensor 1 skipped, sensor 2 is still
            // devices[2].
            devices << nullptr;
            continue;
        }
        auto *device = new SensorDevice(sensor, link, clock, this);
        devices << device;
        connect(device, &SensorDevice::alarmStepped, this, &SensorPlant::alarmStepped);
        connect(device, &SensorDevice::changed, this, [this, index] { look(index); });
    }
    for (const SensorDescription::Supply &supply : description.supplies()) {
        // A skipped line is passed over before its sensor position is used as an index. If two
        // supplies name one sensor, the later replaces the earlier.
        if (supply.line.skipped.isEmpty())
            supplies[supply.sensor] =
                std::make_unique<SupplyHealth>(supply, sensors.at(supply.sensor).name, clock);
    }
}

// Defined here because the header only forward-declares SupplyHealth, and unique_ptr needs the
// full type to delete it.
SensorPlant::~SensorPlant() = default;

bool SensorPlant::isEmpty() const
{
    return std::none_of(devices.cbegin(), devices.cend(),
                        [](const SensorDevice *device) { return device != nullptr; });
}

SensorDevice *SensorPlant::device(int sensor) const
{
    // QList::value() gives null for a position out of range, so callers may pass the -1 of an
    // unknown name.
    return devices.value(sensor);
}

QList<const SensorState *> SensorPlant::states() const
{
    QList<const SensorState *> list;
    for (const SensorDevice *device : devices)
        list << (device ? &device->state() : nullptr);
    return list;
}

const SupplyHealth *SensorPlant::supply(int sensor) const
{
    return sensor >= 0 && sensor < int(supplies.size()) ? supplies[sensor].get() : nullptr;
}

void SensorPlant::setPollInterval(int ms)
{
    for (SensorDevice *device : std::as_const(devices)) {
        if (device)
            device->setPollInterval(ms);
    }
}

bool SensorPlant::interlockHolds(const QString &name) const
{
    const SensorDevice *sensor = device(sensorDescription.find(name));
    return SensorAnswers::interlockHolds(sensor ? &sensor->state() : nullptr);
}

void SensorPlant::look(int sensor)
{
    // Only real devices are connected to this method, so the pointer needs no null check.
    const SensorState &state = devices.at(sensor)->state();
    // This also runs when only the answering changed, and then passes the last reading once more.
    if (SupplyHealth *health = supplies[sensor].get(); health && state.value()) {
        for (const AlarmTransition &step : health->takePressure(*state.value()))
            emit alarmStepped(step);
    }
    // SensorTrips holds valves as positions, so the naming is lent to it for the journal.
    const QList<SensorTrips::Fired> fired =
        sensorTrips.look(sensor, state, [this](int valve) { return valveName(valve); });
    for (const SensorTrips::Fired &one : fired) {
        logMessage(one.journal);
        // Calling an empty std::function would throw; without a closer the trip is still journaled
        // and signalled.
        if (closeValves)
            closeValves(one.valves, state.sensor().name);
        QStringList names;
        for (const int valve : one.valves)
            names << valveName(valve);
        const SensorDescription::Condition condition =
            sensorDescription.trips().at(one.trip).condition;
        emit tripped(state.sensor().name, SensorDescription::conditionWord(condition), names);
    }
    // Comes after the closer, so listeners find the trips of this change already handled.
    emit sensorChanged(sensor);
    if (!fired.isEmpty())
        emit tripsChanged(sensor);
}

QString SensorPlant::valveName(int valve) const
{
    if (valve < 0 || valve >= plantDevices.size())
        return QString();
    // As the valve names itself in the journal: its gas, then its line.
    const PlantDescription::Device &device = plantDevices.at(valve);
    return device.gasText + QLatin1Char(' ') + device.dispName;
}

QString SensorPlant::resetTrip(const QString &sensor, const QString &who)
{
    QString journal;
    const QString answer = sensorTrips.reset(sensor, states(), who, &journal);
    // The journal is filled only by a reset that succeeded, so a refusal is neither logged nor
    // signalled.
    if (!journal.isEmpty()) {
        logMessage(journal);
        emit tripsChanged(sensorDescription.find(sensor));
    }
    return answer;
}

QString SensorPlant::getSensors() const
{
    return SensorAnswers::getSensors(states());
}

QString SensorPlant::resetTripRequest(const SMsg &msg)
{
    // A client that may not command is refused before its parameters are read.
    if (!clients.mayCommand(msg.from))
        return QStringLiteral("Er:node [%1] may not command this plant").arg(msg.from);
    QString journal;
    const QString answer = sensorTrips.resetRequest(msg.paramList, states(), msg.from, &journal);
    if (!journal.isEmpty()) {
        logMessage(journal);
        // A journal line means that there was exactly one parameter, so value(0) is the sensor
        // that was reset.
        emit tripsChanged(sensorDescription.find(msg.paramList.value(0)));
    }
    return answer;
}
