/*
 * Writes the sensor list sent as an answer, and tells whether an interlock pair names a sensor and
 * holds.
 */
#include "sensors/sensoranswers.h"

#include "config/strictnumber.h"
#include "plant/sensordescription.h"
#include "sensors/sensorstate.h"

QString SensorAnswers::getSensors(const QList<const SensorState *> &states)
{
    QString text = QStringLiteral("@GetSensors");
    for (const SensorState *state : states) {
        if (!state)
            continue;
        // Six significant digits, so 1234567 goes out as 1.23457e+06; a missing reading becomes
        // "-" to keep four fields.
        const QString value =
            state->value() ? QString::number(*state->value(), 'g', 6) : QStringLiteral("-");
        text += QStringLiteral(" [%1,%2,%3,%4]")
                    .arg(state->sensor().name, value, state->sensor().unit, state->stateWord());
    }
    return text;
}

int SensorAnswers::interlockSensor(const SensorDescription &description, const QString &name,
                                   const QString &word)
{
    // The word matches in either letter case; a numeric name gives -1.
    if (word.toUpper() != QLatin1String("OK") || strictNumber(name))
        return -1;
    return description.find(name);
}

bool SensorAnswers::interlockHolds(const SensorState *state)
{
    return state && state->ok();
}
