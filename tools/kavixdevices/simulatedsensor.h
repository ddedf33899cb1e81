#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "kavixdevices/deviceanswer.h"

// One simulated transmitter: answers "GetValue" with what it reads and
// publishes "_ChangedValue" once the reading has moved by its band.
class SimulatedSensor : public QObject
{
    Q_OBJECT

public:
    // A band of 0 publishes every change.
    SimulatedSensor(QString address, double value, double band, QObject *parent = nullptr);

    QString address() const { return sensorAddress; }
    double value() const { return reading; }
    void setValue(double value);
    // "GetValue".
    DeviceAnswer handle(const QString &cmd, const QStringList &params);

signals:
    void event(const QString &body);

private:
    QString sensorAddress;
    double reading = 0;
    double published = 0;
    double band = 0;
};
