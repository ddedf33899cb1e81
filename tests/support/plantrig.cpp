/*
 * Sets up a directory, keys and a server for a test and takes them down in a fixed order. start()
 * must come before startNode(), which needs the key files and the server's port.
 */
#include "plantrig.h"

#include <QDir>

#include "testnode.h"
#include "window/body.h"

PlantRig::~PlantRig()
{
    // The panel and the nodes go before the server stops.
    delete body;
    qDeleteAll(nodes);
    server.stop();
    // Leaves the directory before the QTemporaryDir member removes it.
    QDir::setCurrent(QDir::tempPath());
}

bool PlantRig::start(const QStringList &nodeNames)
{
    if (!dir.isValid() || !QDir::setCurrent(dir.path()) || !QDir().mkdir(QStringLiteral("keys")))
        return false;
    for (const QString &name : nodeNames + QStringList{QStringLiteral("Plumvane")})
        KavixServerProcess::writeKeyFile(
            keysDir() + QLatin1Char('/') + name + QStringLiteral(".key"),
            {name + QStringLiteral("-k1"), name + QStringLiteral("-k2")});
    return server.start(keysDir());
}

bool PlantRig::startNode(const QString &name)
{
    auto *node = new TestNode(name, keysDir());
    // Stored before the start, so the destructor also deletes a node that failed to connect.
    nodes[name] = node;
    return node->start(port());
}
