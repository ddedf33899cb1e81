/*
 * Runs the devices of a plan as nodes on one server. setUp creates a DeviceNode per planned node,
 * applies the faults and works out which controllers have an open gas path; start then connects
 * the links. Once all nodes have been in, the delayed mutes and the sensors start; a lost link is
 * tried again with growing delays. stop closes the links, and finished follows when they are
 * closed or the grace time is over. Sensors and flow paths have to be set before setUp.
 */
#include "kavixdevices/devicehost.h"

#include <QDir>
#include <QTimer>

#include "link/keyfile.h"
#include "link/nodelink.h"
#include "kavixdevices/devicelog.h"
#include "kavixdevices/devicenode.h"
#include "kavixdevices/sensorsimulation.h"
#include "kavixdevices/simulatedsensor.h"
#include "kavixdevices/valveblock.h"

namespace {

QString describe(const DevicePlan::Node &plan)
{
    QStringList parts;
    if (!plan.valveChannels.isEmpty())
        parts << QStringLiteral("valve channels %1").arg(plan.valveChannels.join(QLatin1Char(' ')));
    if (!plan.controllers.isEmpty())
        parts << QStringLiteral("controllers %1").arg(plan.controllers.join(QLatin1Char(' ')));
    if (!plan.sensors.isEmpty())
        parts << QStringLiteral("sensors %1").arg(plan.sensors.join(QLatin1Char(' ')));
    return parts.join(QStringLiteral(", "));
}

} // namespace

DeviceHost::DeviceHost(QObject *parent) : QObject(parent), graceTimer(new QTimer(this))
{
    graceTimer->setSingleShot(true);
    graceTimer->setInterval(closeGraceMs);
    // Last resort when a link stays open after stop. Setting done keeps a late closed signal from
    // emitting finished a second time.
    connect(graceTimer, &QTimer::timeout, this, [this] {
        deviceLog(QStringLiteral("links did not close in time; leaving anyway"));
        done = true;
        emit finished(exitCode);
    });
}

bool DeviceHost::setUp(const DevicePlan &plan, const QString &keysDir,
                       FlowController::Behaviour behaviour, const QList<Fault> &faults,
                       QString *error)
{
    const QDir dir(keysDir);
    for (const DevicePlan::Node &nodePlan : plan.nodes()) {
        const QString keyFile = dir.filePath(nodePlan.name + QStringLiteral(".key"));
        bool ok = false;
        const QStringList keys = readKeyFile(keyFile, &ok);
        if (!ok || keys.isEmpty()) {
            *error = QStringLiteral("no keys for node %1 in %2").arg(nodePlan.name, keyFile);
            return false;
        }
        auto *node = new DeviceNode(nodePlan, keys, behaviour, this);
        nodeList << node;
        if (sensors)
            for (SimulatedSensor *sensor : sensors->sensorsAt(nodePlan.name))
                node->addSensor(sensor);
        connect(node, &DeviceNode::valveSwitched, this, &DeviceHost::updateFlowPaths);
        deviceLog(QStringLiteral("node %1: %2").arg(nodePlan.name, describe(nodePlan)));
    }
    // Faults name nodes and their devices, so they are applied only after all nodes exist.
    for (const Fault &fault : faults)
        if (!applyFault(fault, error))
            return false;
    // valveSwitched reports only later changes, so the starting state is worked out here, after
    // leaking valves have been marked.
    updateFlowPaths();
    return true;
}

void DeviceHost::updateFlowPaths()
{
    const FlowPaths::ChannelOn on = [this](const QString &node, const QString &channel) {
        return channelOn(node, channel);
    };
    // Every controller is checked again on each switch, because its path may depend on valves of
    // another node.
    for (DeviceNode *node : std::as_const(nodeList))
        for (FlowController *controller : node->controllerMap())
            controller->setPathOpen(flowPaths.passes(controller->address(), on));
}

bool DeviceHost::channelOn(const QString &nodeName, const QString &channel) const
{
    // A channel whose node is not in the plan, or has no valve block, counts as off.
    const DeviceNode *served = node(nodeName);
    return served && served->valveBlock() && served->valveBlock()->isOn(channel);
}

DeviceNode *DeviceHost::node(const QString &name) const
{
    for (DeviceNode *node : nodeList)
        if (node->name() == name)
            return node;
    return nullptr;
}

// Finds the target's node from the text before the first dot: "A.2" gives "A" with wholeNode
// false, while plain "A" makes it true. A fault that finds no fitting device sets error and
// returns false, which makes setUp fail.
bool DeviceHost::applyFault(const Fault &fault, QString *error)
{
    const QString nodeName = fault.target.section(QLatin1Char('.'), 0, 0);
    DeviceNode *target = node(nodeName);
    const bool wholeNode = fault.target == nodeName;
    switch (fault.kind) {
    case Fault::Stall: {
        FlowController *controller = target ? target->controller(fault.target) : nullptr;
        if (!controller) {
            *error = QStringLiteral("stall: %1 is no controller of the plant").arg(fault.target);
            return false;
        }
        controller->setStall(fault.fraction);
        deviceLog(QStringLiteral("fault: %1 stalls at %2 of its set value")
                      .arg(fault.target, QString::number(fault.fraction, 'g', 6)));
        return true;
    }
    case Fault::Ignore: {
        // The channel has a field of its own, so the target must be the bare node name; "A.2" is
        // turned down here.
        ValveBlock *valves = target && wholeNode ? target->valveBlock() : nullptr;
        if (!valves || !valves->hasChannel(fault.channel)) {
            *error = QStringLiteral("ignore: %1 has no valve channel %2")
                         .arg(fault.target, fault.channel);
            return false;
        }
        valves->setIgnoring(fault.channel);
        deviceLog(QStringLiteral("fault: %1 channel %2 ignores commands")
                      .arg(fault.target, fault.channel));
        return true;
    }
    case Fault::GasLeak:
    case Fault::ExhaustOff:
        if (!sensors) {
            *error = QStringLiteral("the plant has no sensors");
            return false;
        }
        return sensors->applyFault(fault, error);
    case Fault::ValveLeak:
        // Leaks belong to the flow paths, not to a valve block; setUp recomputes the paths after
        // the faults, which brings the leak into effect.
        if (!flowPaths.setLeaking(fault.target)) {
            *error = QStringLiteral("leak: %1 is no valve of the plant").arg(fault.target);
            return false;
        }
        deviceLog(
            QStringLiteral("fault: valve %1 leaks: gas passes it while closed").arg(fault.target));
        return true;
    case Fault::Mute:
        if (!target || (!wholeNode && !target->controller(fault.target))) {
            *error =
                QStringLiteral("mute: %1 is no node or controller of the plant").arg(fault.target);
            return false;
        }
        // Kept until onAuthenticated, since the silence is timed from the moment all nodes have
        // been in.
        mutes << fault;
        deviceLog(QStringLiteral("fault: %1 falls silent %2 s after start")
                      .arg(fault.target, QString::number(fault.afterMs / 1000.0, 'g', 6)));
        return true;
    }
    return false;
}

void DeviceHost::start(const QString &host, quint16 port)
{
    serverLabel = QStringLiteral("%1:%2").arg(host).arg(port);
    serverHost = host;
    serverPort = port;
    for (DeviceNode *node : std::as_const(nodeList)) {
        // Connected before connectToServer so that no signal of the first attempt is missed.
        watch(node);
        node->link()->connectToServer(host, port);
    }
}

void DeviceHost::watch(DeviceNode *node)
{
    NodeLink *link = node->link();
    const QString name = node->name();
    connect(link, &NodeLink::authenticated, this, [this, node] { onAuthenticated(node); });
    connect(link, &NodeLink::refused, this, [this, name](const QString &verdict) {
        stop(QStringLiteral("the server refused node %1: %2").arg(name, verdict), 1);
    });
    connect(link, &NodeLink::failed, this, [this, node, name](const QString &reason) {
        const QString why =
            QStringLiteral("node %1 cannot connect to %2: %3").arg(name, serverLabel, reason);
        if (!retry(node, why))
            stop(why, 1);
    });
    connect(link, &NodeLink::closed, this, [this, node, name] {
        if (stopping) {
            finishWhenClosed();
            return;
        }
        const QString why = QStringLiteral("the server closed the connection of node %1").arg(name);
        // Without a retry, a closed connection ends the run with code 0, unlike a failed attempt,
        // which gives 1.
        if (!retry(node, why))
            stop(why);
    });
}

bool DeviceHost::retry(DeviceNode *node, const QString &why)
{
    if (stopping || reconnectLimitMs <= 0)
        return false;
    // The wait doubles up to the limit and is kept per node. With a limit of 30000 ms the waits
    // are 1000, 2000, 4000, 8000, 16000 and then 30000; a limit of 400 gives 400 each time.
    const int delay = retryDelayMs.value(node, qMin(1000, reconnectLimitMs));
    retryDelayMs.insert(node, qMin(delay * 2, reconnectLimitMs));
    deviceLog(why + QStringLiteral("; trying again in %1 s").arg(delay / 1000.0, 0, 'g', 6));
    // With node as context the timer is dropped if the node is destroyed, and stopping is checked
    // again because stop may have come during the wait.
    QTimer::singleShot(delay, node, [this, node] {
        if (!stopping)
            node->link()->connectToServer(serverHost, serverPort);
    });
    return true;
}

void DeviceHost::onAuthenticated(DeviceNode *linked)
{
    // A working link makes the next series of waits start from the short delay again.
    retryDelayMs.remove(linked);
    if (allReady) {
        deviceLog(QStringLiteral("node %1 linked again to %2").arg(linked->name(), serverLabel));
        return;
    }
    // A set, so a node that drops out and links again before the others are in counts once. Ready
    // therefore means that each node got in at some time, not that all are linked now.
    authenticatedOnce.insert(linked);
    if (authenticatedOnce.size() < nodeList.size())
        return;
    allReady = true;
    deviceLog(QStringLiteral("ready: %1 node(s) on %2").arg(nodeList.size()).arg(serverLabel));
    for (const Fault &fault : std::as_const(mutes)) {
        DeviceNode *target = node(fault.target.section(QLatin1Char('.'), 0, 0));
        const QString address = fault.target;
        // target is not null: applyFault kept only mutes whose node it had found.
        QTimer::singleShot(fault.afterMs, target, [target, address] { target->mute(address); });
    }
    if (sensors)
        sensors->start(this);
    emit ready();
}

void DeviceHost::stop(const QString &why, int code)
{
    if (stopping)
        return;
    // Set before the links are closed, so their closed signals lead to finishWhenClosed and not to
    // a retry.
    stopping = true;
    exitCode = code;
    deviceLog(why + QStringLiteral("; exiting"));
    graceTimer->start();
    for (DeviceNode *node : std::as_const(nodeList))
        node->link()->close();
    // Covers links that are already closed or were never connected, which would otherwise be
    // waited for until the grace time ends.
    finishWhenClosed();
}

void DeviceHost::finishWhenClosed()
{
    if (done)
        return;
    for (DeviceNode *node : std::as_const(nodeList))
        if (node->link()->state() != NodeLink::Closed &&
            node->link()->state() != NodeLink::Unconnected)
            return;
    done = true;
    graceTimer->stop();
    // Lets the caller reach its event loop before the run ends.
    QTimer::singleShot(0, this, [this] { emit finished(exitCode); });
}
