/*
 * Serves the devices at one node name over its own NodeLink. receive parses each line, checks that
 * it is a command for this node and not muted, and offers it to the valve block, a controller and
 * a sensor in turn until one understands it. The reply goes back first, then the events, which
 * pass through publish just like those that controllers and sensors raise themselves. Muted
 * addresses neither answer nor publish.
 */
#include "kavixdevices/devicenode.h"

#include "link/nodelink.h"
#include "kavixdevices/devicelog.h"
#include "kavixdevices/simulatedsensor.h"
#include "kavixdevices/valveblock.h"
#include "link/smsg.h"

DeviceNode::DeviceNode(const DevicePlan::Node &plan, const QStringList &keys,
                       FlowController::Behaviour behaviour, QObject *parent)
    : QObject(parent), nodeName(plan.name), nodeLink(new NodeLink(plan.name, keys, this))
{
    if (!plan.valveChannels.isEmpty())
        valves = std::make_unique<ValveBlock>(plan.valveChannels);
    for (const QString &address : plan.controllers) {
        auto *controller = new FlowController(address, behaviour, this);
        controllers.insert(address, controller);
        connect(controller, &FlowController::event, this,
                [this, address](const QString &body) { publish(address, body); });
    }
    connect(nodeLink, &NodeLink::lineReceived, this, &DeviceNode::receive);
}

// Defined here because the header only declares ValveBlock, and unique_ptr needs the full type to
// delete it.
DeviceNode::~DeviceNode() = default;

FlowController *DeviceNode::controller(const QString &address) const
{
    return controllers.value(address);
}

void DeviceNode::mute(const QString &target)
{
    muted.insert(target);
    deviceLog(QStringLiteral("%1 falls silent").arg(target));
}

void DeviceNode::addSensor(SimulatedSensor *sensor)
{
    const QString address = sensor->address();
    sensors.insert(address, sensor);
    connect(sensor, &SimulatedSensor::event, this,
            [this, address](const QString &body) { publish(address, body); });
}

bool DeviceNode::isMuted(const QString &address) const
{
    // Muting the node name silences every address served here; muting another address silences
    // that one alone.
    return muted.contains(nodeName) || muted.contains(address);
}

void DeviceNode::receive(const QString &line)
{
    SMsg msg;
    if (msg.parse(line) != SMsg::Command) {
        // Replies and events are nobody's business here, and not worth a log line.
        if (msg.kind == SMsg::Unparsed)
            deviceLog(QStringLiteral("%1 ignored an unreadable line: %2").arg(nodeName, line));
        return;
    }
    if (msg.toNode != nodeName) {
        deviceLog(QStringLiteral("%1 ignored a line for %2").arg(nodeName, msg.to));
        return;
    }
    if (isMuted(msg.to)) {
        deviceLog(QStringLiteral("%1 (muted) dropped: %2").arg(msg.to, line));
        return;
    }
    DeviceAnswer answer;
    // The valve block and a controller can share the bare node name, so a command the valves do
    // not understand moves on to the controller.
    if (msg.toSub.isEmpty() && valves)
        answer = valves->handle(msg.cmd, msg.paramList);
    // Taken before a controller or sensor can overwrite answer, so only events from the valve
    // block count as a switch.
    const bool switched = answer.understood && !answer.events.isEmpty();
    if (!answer.understood)
        if (FlowController *controller = controllers.value(msg.to))
            answer = controller->handle(msg.cmd, msg.paramList);
    if (!answer.understood)
        if (SimulatedSensor *sensor = sensors.value(msg.to))
            answer = sensor->handle(msg.cmd, msg.paramList);
    if (!answer.understood) {
        const bool known = controllers.contains(msg.to) || sensors.contains(msg.to) ||
                           (msg.toSub.isEmpty() && valves);
        deviceLog(QStringLiteral("%1 ignored %2 from %3: %4")
                      .arg(msg.to, msg.cmd, msg.from,
                           known ? QStringLiteral("not a command of its devices")
                                 : QStringLiteral("no device at this address")));
        return;
    }
    deviceLog(QStringLiteral("%1 %2 from %3 -> %4")
                  .arg(msg.to, (msg.cmd + QLatin1Char(' ') + msg.params).trimmed(), msg.from,
                       answer.reply));
    // The reply comes from the address the command named: one from "A" to "N.1" answered with "ok"
    // becomes "N.1>A ok".
    nodeLink->sendLine(msg.to + QLatin1Char('>') + msg.from + QLatin1Char(' ') + answer.reply);
    for (const QString &body : std::as_const(answer.events))
        publish(msg.to, body);
    // Emitted last, so that what the listeners cause, such as controller events, follows the reply
    // and the valve block's own events.
    if (switched)
        emit valveSwitched();
}

void DeviceNode::publish(const QString &address, const QString &body)
{
    if (isMuted(address))
        return;
    // Body "X" of "N.1" is sent as "N.1>System _EvX"; no blank separates _Ev from the body.
    nodeLink->sendLine(address + QStringLiteral(">System _Ev") + body);
}
