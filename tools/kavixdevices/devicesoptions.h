#pragma once

#include <QList>
#include <QString>

#include "kavixdevices/fault.h"
#include "kavixdevices/flowcontroller.h"
#include "kavixdevices/sensorsimulation.h"

class Config;
class QCoreApplication;

// The command line of kavix-devices; defaults that depend on the plant come
// from its configuration.
struct DevicesOptions
{
    // Handles --help itself; returns false with the reason in error.
    static bool parse(const QCoreApplication &app, DevicesOptions *options, QString *error);
    // Port and keys directory from the configuration where not given.
    bool applyConfig(const Config &config, QString *error);

    QString configPath;
    QString host;
    QString portText;
    quint16 port = 6057;
    QString keysDir;
    FlowController::Behaviour behaviour;
    SensorSimulation::Options sensors;
    QList<Fault> faults;
    // Longest wait between attempts to reach the server again; 0 ends instead.
    int reconnectMs = 30000;
};
