#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "kavixdevices/deviceplan.h"
#include "kavixdevices/fault.h"
#include "kavixdevices/flowcontroller.h"
#include "kavixdevices/flowpaths.h"

class DeviceNode;
class QTimer;
class SensorSimulation;

// Every node of a plan on one server: connects them, reports when all are in,
// and ends the run when the server goes away or on request.
class DeviceHost : public QObject
{
    Q_OBJECT

public:
    // How long closing links may take to send what they still hold.
    static constexpr int closeGraceMs = 2000;

    explicit DeviceHost(QObject *parent = nullptr);

    // False, with the reason in error, when a key file is missing or a fault
    // names no device of the plan.
    bool setUp(const DevicePlan &plan, const QString &keysDir, FlowController::Behaviour behaviour,
               const QList<Fault> &faults, QString *error);
    // The plant's sensors, before setUp: their nodes serve them, and the
    // sensor faults go to them.
    void setSensors(SensorSimulation *simulation) { sensors = simulation; }
    // The plant's lines, before setUp: controllers then flow only where valves let the gas.
    void setFlowPaths(const FlowPaths &paths) { flowPaths = paths; }
    // Longest wait between attempts to reach the server again; 0 stops instead.
    void setReconnectLimit(int ms) { reconnectLimitMs = ms; }
    void start(const QString &host, quint16 port);
    // Closes every link, then finished(exitCode); the first call decides the code.
    void stop(const QString &why, int exitCode = 0);

    const QList<DeviceNode *> &nodes() const { return nodeList; }
    DeviceNode *node(const QString &name) const;

signals:
    void ready();
    void finished(int exitCode);

private:
    bool applyFault(const Fault &fault, QString *error);
    void updateFlowPaths();
    bool channelOn(const QString &node, const QString &channel) const;
    void watch(DeviceNode *node);
    void onAuthenticated(DeviceNode *linked);
    // Connects the node again after a while; false when it is not to.
    bool retry(DeviceNode *node, const QString &why);
    void finishWhenClosed();

    QList<DeviceNode *> nodeList;
    QList<Fault> mutes;
    SensorSimulation *sensors = nullptr;
    FlowPaths flowPaths;
    QString serverLabel;
    QString serverHost;
    quint16 serverPort = 0;
    QTimer *graceTimer;
    QSet<DeviceNode *> authenticatedOnce;
    QHash<DeviceNode *, int> retryDelayMs;
    int reconnectLimitMs = 30000;
    bool allReady = false;
    bool stopping = false;
    bool done = false;
    int exitCode = 0;
};
