#pragma once

#include <memory>

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include "kavixdevices/deviceplan.h"
#include "kavixdevices/flowcontroller.h"

class NodeLink;
class SimulatedSensor;
class ValveBlock;

// One authenticated node on the server that serves a valve block, controllers
// or both, answering from the exact address each request named.
class DeviceNode : public QObject
{
    Q_OBJECT

public:
    DeviceNode(const DevicePlan::Node &plan, const QStringList &keys,
               FlowController::Behaviour behaviour, QObject *parent = nullptr);
    ~DeviceNode() override;

    QString name() const { return nodeName; }
    NodeLink *link() const { return nodeLink; }
    ValveBlock *valveBlock() const { return valves.get(); }
    FlowController *controller(const QString &address) const;
    // Mutes the whole node, or one controller when target is its address.
    void mute(const QString &target);
    // Serves the sensor at its address from now on.
    void addSensor(SimulatedSensor *sensor);
    const QHash<QString, FlowController *> &controllerMap() const { return controllers; }

signals:
    // A valve channel of the node was switched.
    void valveSwitched();

private:
    void receive(const QString &line);
    void publish(const QString &address, const QString &body);
    bool isMuted(const QString &address) const;

    QString nodeName;
    NodeLink *nodeLink;
    std::unique_ptr<ValveBlock> valves;
    QHash<QString, FlowController *> controllers;
    QHash<QString, SimulatedSensor *> sensors;
    QSet<QString> muted;
};
