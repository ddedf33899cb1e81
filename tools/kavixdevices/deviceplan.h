#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Config;
class PlantDescription;

// The device-driver nodes a plant configuration needs, one entry per distinct
// node name, in order of first mention.
class DevicePlan
{
public:
    struct Node
    {
        QString name;
        // Valve channels on this node, each once.
        QStringList valveChannels;
        // Controller addresses: the node name, or node "." channel.
        QStringList controllers;
        // Sensor addresses, as controllers'.
        QStringList sensors;
    };

    static DevicePlan fromConfig(const Config &config);
    static DevicePlan fromDescription(const PlantDescription &description);
    // A sensor served at address of node; a node the server cannot take is left out.
    void addSensor(const QString &node, const QString &address);

    const QList<Node> &nodes() const { return nodeList; }
    bool isEmpty() const { return nodeList.isEmpty(); }
    const Node *find(const QString &name) const;
    // True when address names one of the planned controllers.
    bool hasController(const QString &address) const;

private:
    Node &nodeNamed(const QString &name);

    QList<Node> nodeList;
};
