#pragma once

#include <memory>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "common/blockingnode.h"
#include "common/childprocess.h"
#include "common/plantshape.h"

// Everything one end-to-end run needs on loopback: a scratch directory with
// the key files, kavix-server, the echo nodes (one on Qt's event loop that
// subscribes as the panel does, one blocking), the panel with a generated
// plant (its logs in the scratch directory) and the benchmark's own nodes.
class Rig
{
public:
    Rig();

    bool start(int plantDevices, QString *error);
    // A blocking node of the benchmark, authenticated.
    std::unique_ptr<BlockingNode> node(const QString &name);
    // Asks target for Stat until it answers (bounded).
    bool waitUntilAnswering(BlockingNode &client, const QString &target, int timeoutMs);

    const PlantShape &plant() const { return shape; }
    QString panelDir() const { return dir.filePath(QStringLiteral("panel")); }
    quint16 port() const { return serverPort; }

private:
    QString keyFile(const QString &name) const;

    QTemporaryDir dir;
    PlantShape shape;
    ChildProcess server;
    ChildProcess echo;
    ChildProcess echoBlocking;
    ChildProcess panel;
    quint16 serverPort = 0;
};
