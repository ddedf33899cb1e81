#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "kavixdevices/fault.h"

class DeviceHost;
class DevicePlan;
class PlantDescription;
class QTimer;
class SensorDescription;
class SimulatedSensor;

// The plant's sensors as the simulator serves them: a gas detector reads 0,
// a switch 1, a cylinder's pressure starts full and falls with the flow that
// the controllers below its source valve draw while that valve is open.
class SensorSimulation : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // How often the cylinders are looked at.
        int tickMs = 250;
        // How long a full cylinder lasts at a flow of 100.
        double cylinderSecs = 3600;
    };

    SensorSimulation(const SensorDescription &sensors, const PlantDescription &plant,
                     Options options, QObject *parent = nullptr);

    // The sensors' nodes and addresses join the plan.
    void addTo(DevicePlan *plan) const;
    QList<SimulatedSensor *> sensorsAt(const QString &node) const;
    SimulatedSensor *sensor(const QString &name) const;
    // leak and exhaust-off; false, with the reason, when no sensor fits.
    bool applyFault(const Fault &fault, QString *error);
    // Cylinders empty from now on, and delayed faults come when due.
    void start(const DeviceHost *host);

private:
    struct Served
    {
        QString name;
        QString node;
        SimulatedSensor *sensor = nullptr;
        bool isGas = false;
        bool isSwitch = false;
    };
    struct Cylinder
    {
        SimulatedSensor *sensor = nullptr;
        QString valveNode;
        QString valveChannel;
        QStringList controllers;
        double full = 0;
        double empty = 0;
    };

    void inject(const Fault &fault);
    void draw();
    double drawnFlow(const Cylinder &cylinder) const;

    Options options;
    QList<Served> served;
    QList<Cylinder> cylinders;
    QList<Fault> delayed;
    const DeviceHost *host = nullptr;
    QTimer *ticker;
    QElapsedTimer sinceDraw;
};
