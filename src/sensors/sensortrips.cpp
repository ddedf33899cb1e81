/*
 * Keeps one latch for each trip, at the same position as the trip. fire() sets the latch when the
 * sensor's condition holds, openRefusal() refuses valves while it is set, and reset() clears it
 * once the condition is gone. States are passed in by sensor position, with null for a skipped
 * line.
 */
#include "sensors/sensortrips.h"

#include "sensors/sensorstate.h"

// The latches are sized from the trips member, so trips must be declared before latched.
SensorTrips::SensorTrips(const SensorDescription &description)
    : sensors(description.sensors()), trips(description.trips()), latched(trips.size(), false)
{
}

QList<SensorTrips::Fired> SensorTrips::fire(int sensor, const SensorState &state)
{
    QList<Fired> fired;
    for (int i = 0; i < trips.size(); ++i) {
        const SensorDescription::Trip &trip = trips[i];
        // Passing over latched trips makes a lasting condition fire once, not at every poll.
        if (trip.sensor != sensor || latched[i] || !state.holds(trip.condition))
            continue;
        latched[i] = true;
        // The journal text stays empty, since only valve positions are known here.
        fired << Fired{i, trip.valves, QString()};
    }
    return fired;
}

bool SensorTrips::sensorTripped(int sensor) const
{
    for (int i = 0; i < trips.size(); ++i) {
        if (latched[i] && trips[i].sensor == sensor)
            return true;
    }
    return false;
}

QString SensorTrips::openRefusal(int valve) const
{
    // A valve shared by several latched trips names the first; after that sensor's reset the next
    // one still refuses. An empty result means no refusal.
    for (int i = 0; i < trips.size(); ++i) {
        if (latched[i] && trips[i].valves.contains(valve))
            return QStringLiteral("Er:tripped by [%1]").arg(sensorName(trips[i].sensor));
    }
    return QString();
}

QString SensorTrips::reset(const QString &sensor, const QList<const SensorState *> &states,
                           const QString &who, QString *journal)
{
    int index = -1;
    for (int i = 0; i < sensors.size(); ++i) {
        if (sensors[i].line.skipped.isEmpty() && sensors[i].name == sensor)
            index = i;
    }
    if (index < 0 || index >= states.size() || !states[index])
        return QStringLiteral("Er:no sensor [%1]").arg(sensor);
    if (!sensorTripped(index))
        return QStringLiteral("Er:[%1] is not tripped").arg(sensor);
    // Checked for all the sensor's latched trips before a latch is cleared, so a reset is whole or
    // not done. Because of the deadband, a High trip at 80 with a band of 2 can be reset only once
    // the reading is down to 78.
    for (int i = 0; i < trips.size(); ++i) {
        if (latched[i] && trips[i].sensor == index && states[index]->holds(trips[i].condition))
            return QStringLiteral("Er:[%1] is still %2")
                .arg(sensor, SensorDescription::conditionWord(trips[i].condition));
    }
    for (int i = 0; i < trips.size(); ++i) {
        if (trips[i].sensor == index)
            latched[i] = false;
    }
    *journal = resetText(sensor, who);
    return QStringLiteral("Ok:");
}

QString SensorTrips::resetRequest(const QStringList &params,
                                  const QList<const SensorState *> &states, const QString &from,
                                  QString *journal)
{
    if (params.size() != 1)
        return QStringLiteral("Er:ResetTrip takes a SENSOR");
    return reset(params.first(), states, from, journal);
}

QString SensorTrips::tripText(const QString &sensor, SensorDescription::Condition condition,
                              const QStringList &valves)
{
    return QStringLiteral("Trip: [%1] %2: closed %3")
        .arg(sensor, SensorDescription::conditionWord(condition),
             valves.join(QStringLiteral(", ")));
}

QString SensorTrips::resetText(const QString &sensor, const QString &who)
{
    return QStringLiteral("Trip reset: [%1] by %2").arg(sensor, who);
}

QString SensorTrips::sensorName(int sensor) const
{
    return sensor >= 0 && sensor < sensors.size() ? sensors[sensor].name : QString();
}

SensorDescription::Condition SensorTrips::condition(int trip) const
{
    // Expects a valid trip position, such as the one a Fired carries.
    return trips[trip].condition;
}
