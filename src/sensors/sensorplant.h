#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "alarms/alarmtransition.h"
#include "link/clientlist.h"
#include "plant/sensordescription.h"
#include "sensors/sensortrips.h"

class AlarmClock;
class Kavix;
class SensorDevice;
class SensorState;
class SMsg;
class SupplyHealth;

// Every sensor of the plant on the link, with the trips that close valves
// and the health of the supplies. The valves are closed by whoever owns
// them, through the closer; the journal lines go to the message log.
class SensorPlant : public QObject
{
    Q_OBJECT

public:
    // Closes the valves (plant positions, in Stop-All order) of a trip.
    using Closer = std::function<void(const QList<int> &valves, const QString &sensor)>;

    SensorPlant(const SensorDescription &description, const PlantDescription &plant, Kavix *link,
                const AlarmClock *clock, QObject *parent = nullptr);
    ~SensorPlant() override;

    const SensorDescription &description() const { return sensorDescription; }
    bool isEmpty() const;
    // By sensor position; null for a skipped line.
    SensorDevice *device(int sensor) const;
    QList<const SensorState *> states() const;
    // The supply a pressure sensor measures, or null.
    const SupplyHealth *supply(int sensor) const;
    const SensorTrips &trips() const { return sensorTrips; }

    void setPollInterval(int ms);
    // Who may reset a trip by request (KAVIX_CLIENTS).
    void setClients(const ClientList &list) { clients = list; }
    void setCloser(const Closer &closer) { closeValves = closer; }
    // "Er:tripped by [SENSOR]" while a standing trip keeps the valve shut.
    QString openRefusal(int valve) const { return sensorTrips.openRefusal(valve); }
    // "GAS LINE", as the valve is named in the journal.
    QString valveName(int valve) const;
    // Whether a "NAME OK" pair of an interlock holds; false for no such sensor.
    bool interlockHolds(const QString &name) const;

    // At the panel: "Ok:" or "Er:...", journaled when done.
    QString resetTrip(const QString &sensor, const QString &who);
    // The answers to the requests "GetSensors" and "ResetTrip SENSOR".
    QString getSensors() const;
    QString resetTripRequest(const SMsg &msg);

signals:
    void sensorChanged(int sensor);
    void alarmStepped(const AlarmTransition &step);
    // A trip fired or was reset.
    void tripsChanged(int sensor);
    // The condition's word and the valves' names, as the journal has them.
    void tripped(const QString &sensor, const QString &condition, const QStringList &valves);

private:
    void look(int sensor);

    SensorDescription sensorDescription;
    QList<PlantDescription::Device> plantDevices;
    Kavix *link;
    ClientList clients;
    QList<SensorDevice *> devices;
    std::vector<std::unique_ptr<SupplyHealth>> supplies;
    SensorTrips sensorTrips;
    Closer closeValves;
};
