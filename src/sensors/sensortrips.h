#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "plant/sensordescription.h"

class SensorState;

// The trips of the plant and their latches. A trip that fires stays until
// its condition has cleared and someone resets it by name: at the panel, or
// a client allowed to command the plant. Nothing else undoes it, and while
// it stands its valves do not open.
class SensorTrips
{
public:
    // What fired at one look at a sensor: the valves to close in Stop-All
    // order, and the journal line.
    struct Fired
    {
        int trip = -1;
        QList<int> valves;
        QString journal;
    };

    explicit SensorTrips(const SensorDescription &description);

    // After each change of the sensor's state. `valveName` gives a valve's
    // display name by its place in the plant.
    template <typename Names>
    QList<Fired> look(int sensor, const SensorState &state, Names valveName)
    {
        QList<Fired> fired = fire(sensor, state);
        for (Fired &one : fired) {
            QStringList names;
            for (const int valve : std::as_const(one.valves))
                names << valveName(valve);
            one.journal = tripText(sensorName(sensor), condition(one.trip), names);
        }
        return fired;
    }

    bool tripped(int trip) const { return latched.value(trip); }
    // Any latched trip of the sensor.
    bool sensorTripped(int sensor) const;
    // "Er:tripped by [SENSOR]" while a latched trip lists the valve; empty
    // when it may open.
    QString openRefusal(int valve) const;

    // Resets every latched trip of the sensor; refused while a condition
    // holds. Returns the answer: "Ok:" or "Er:...". On success *journal gets
    // the journal line.
    QString reset(const QString &sensor, const QList<const SensorState *> &states,
                  const QString &who, QString *journal);
    // The answer to a client's "ResetTrip SENSOR" line.
    QString resetRequest(const QStringList &params, const QList<const SensorState *> &states,
                         const QString &from, QString *journal);

    static QString tripText(const QString &sensor, SensorDescription::Condition condition,
                            const QStringList &valves);
    static QString resetText(const QString &sensor, const QString &who);

private:
    QList<Fired> fire(int sensor, const SensorState &state);
    QString sensorName(int sensor) const;
    SensorDescription::Condition condition(int trip) const;

    QList<SensorDescription::Sensor> sensors;
    QList<SensorDescription::Trip> trips;
    QList<bool> latched;
};
