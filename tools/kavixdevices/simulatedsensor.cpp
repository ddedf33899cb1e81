/*
 * Keeps the current reading apart from the value last published: queries are answered from the
 * first, while events depend on how far it has moved from the second.
 */
#include "kavixdevices/simulatedsensor.h"

#include <cmath>

namespace {

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

SimulatedSensor::SimulatedSensor(QString address, double value, double band, QObject *parent)
    : QObject(parent), sensorAddress(std::move(address)), reading(value), published(value),
      band(band)
{
}

void SimulatedSensor::setValue(double value)
{
    reading = value;
    // Small steps add up, as the gap is taken from the published value: with a band of 5, going 0,
    // 3, 6 publishes just 6.
    if (value == published || std::abs(value - published) < band)
        return;
    published = value;
    emit event(QStringLiteral("_ChangedValue ") + number(value));
}

DeviceAnswer SimulatedSensor::handle(const QString &cmd, const QStringList &params)
{
    Q_UNUSED(params)
    DeviceAnswer answer;
    if (cmd != QLatin1String("GetValue"))
        return answer;
    answer.understood = true;
    answer.reply = QStringLiteral("@GetValue ") + number(reading);
    return answer;
}
