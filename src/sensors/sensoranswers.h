#pragma once

#include <QList>
#include <QString>

class SensorDescription;
class SensorState;

// The router's answer about sensors, "@GetSensors" then
// "[NAME,VALUE,UNIT,STATE]" for every sensor separated by single blanks, and
// the interlock pair "NAME OK" that COND_TO_OPEN lines may hold.
class SensorAnswers
{
public:
    static QString getSensors(const QList<const SensorState *> &states);

    // A pair of a COND_TO_OPEN line that names a sensor: a name that is no
    // plain number, and the word OK. Returns the sensor, or -1.
    static int interlockSensor(const SensorDescription &description, const QString &name,
                               const QString &word);
    // Whether the condition holds; a sensor without state never does.
    static bool interlockHolds(const SensorState *state);
};
