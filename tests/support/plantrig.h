#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "kavixserverprocess.h"

class Body;
class TestNode;

// A working directory of its own with key files, a real kavix-server, test
// nodes and at most one panel; all of it ends with the rig.
class PlantRig
{
public:
    PlantRig() = default;
    PlantRig(const PlantRig &) = delete;
    PlantRig &operator=(const PlantRig &) = delete;
    ~PlantRig();

    // Key files for these nodes and the panel, then the server.
    bool start(const QStringList &nodeNames);
    bool startNode(const QString &name);
    QString keysDir() const { return dir.filePath(QStringLiteral("keys")); }
    quint16 port() const { return server.port(); }

    QTemporaryDir dir;
    KavixServerProcess server;
    QMap<QString, TestNode *> nodes;
    Body *body = nullptr;
};
