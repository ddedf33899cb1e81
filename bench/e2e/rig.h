#pragma once

#include <memory>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "common/blockingnode.h"
#include "common/childprocess.h"
#include "common/plantshape.h"

// Everything one end-to-end run needs on loopback: a scratch directory with
// the key files, kavix-server with the panel (a generated plant, its logs in
// the scratch directory) and two echo nodes (one on Qt's event loop, one
// blocking), a second kavix-server with the ingest floor (an echo node on
// Qt's event loop that subscribes as the panel does and writes a record of
// the data-log line's width per event), and the benchmark's own nodes.
class Rig
{
public:
    Rig();

    bool start(int plantDevices, QString *error);
    // A blocking node of the benchmark, authenticated.
    std::unique_ptr<BlockingNode> node(const QString &name);
    // The same on the floor's own server, where only the subscribing echo
    // node "echo" listens, so that the panel's subscriptions cost it nothing.
    std::unique_ptr<BlockingNode> floorNode(const QString &name);
    // Asks target for Stat until it answers (bounded).
    bool waitUntilAnswering(BlockingNode &client, const QString &target, int timeoutMs);

    const PlantShape &plant() const { return shape; }
    QString panelDir() const { return dir.filePath(QStringLiteral("panel")); }
    quint16 port() const { return serverPort; }

private:
    QString keyFile(const QString &name) const;
    bool startServer(ChildProcess &process, quint16 *port);
    std::unique_ptr<BlockingNode> joined(const QString &name, quint16 port);

    QTemporaryDir dir;
    PlantShape shape;
    ChildProcess server;
    ChildProcess floorServer;
    ChildProcess echo;
    ChildProcess echoFloor;
    ChildProcess echoBlocking;
    ChildProcess panel;
    quint16 serverPort = 0;
    quint16 floorPort = 0;
};
