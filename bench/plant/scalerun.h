#pragma once

#include <functional>

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "common/childprocess.h"
#include "common/plantshape.h"

class Body;
class NodeLink;
class RequestClient;

// One plant size in one process: builds the panel from a generated plant
// against a real kavix-server, times its start-up, a few requests and the
// diagram, and reports its peak memory, as "key=value" lines.
class ScaleRun : public QObject
{
    Q_OBJECT

public:
    ScaleRun(int devices, int repetitions);

    bool run(QString *error);
    // Ends the server and removes the scratch directory.
    void cleanUp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool startServerAndNodes(QString *error);
    bool startPanel(QString *error);
    // Median time of `repetitions` requests sent through the server, from
    // writing the request to reading the answer; `before` (unmeasured) runs
    // ahead of each.
    double timeRequest(const QString &request, const QString &before = {});
    bool ask(const QByteArray &request);
    bool waitFor(const std::function<bool()> &done, int timeoutMs);
    void timeDrawing();
    void report(const QString &key, double value);

    int devices;
    int repetitions;
    QTemporaryDir dir;
    PlantShape shape;
    ChildProcess server;
    quint16 port = 0;
    QMap<QString, NodeLink *> links;
    RequestClient *term = nullptr;
    Body *body = nullptr;
    bool painted = false;
};
