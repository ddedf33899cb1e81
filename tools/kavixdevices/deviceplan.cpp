/*
 * Groups the devices of a plant description by the node that serves them. Valves are stored as
 * bare channels, controllers and sensors as full addresses, each once per node. Entries without a
 * usable node name are logged and left out. Sensors are added separately through addSensor, which
 * creates the node if it is new.
 */
#include "kavixdevices/deviceplan.h"

#include "kavixdevices/devicelog.h"
#include "plant/plantdescription.h"

namespace {

// The server takes no node name with these in it.
bool isUsableNodeName(const QString &name)
{
    // The dot matters here as well: hasController takes the text before the first dot as the node
    // name, so a dotted name would never be found.
    return !name.isEmpty() && name != QLatin1String("System") && !name.contains(QLatin1Char('.')) &&
           !name.contains(QLatin1Char('>'));
}

} // namespace

DevicePlan DevicePlan::fromConfig(const Config &config)
{
    return fromDescription(PlantDescription::fromConfig(config));
}

DevicePlan DevicePlan::fromDescription(const PlantDescription &description)
{
    DevicePlan plan;
    for (const PlantDescription::Device &device : description.devices()) {
        // The leading :: picks the global name; plain Node would mean DevicePlan::Node in this
        // class.
        if (device.kind == ::Node)
            continue;
        const QString section = PlantDescription::kindWord(device.kind);
        if (!isUsableNodeName(device.devNode)) {
            deviceLog(QStringLiteral("%1 [%2]: no usable driver node name; skipped")
                          .arg(section, device.line.text.simplified()));
            continue;
        }
        Node &node = plan.nodeNamed(device.devNode);
        if (device.kind == ::Valve) {
            if (!node.valveChannels.contains(device.devChannel))
                node.valveChannels << device.devChannel;
            continue;
        }
        // Whatever is neither a Node nor a Valve becomes a controller. Node "A" with channel "2"
        // gives "A.2", and without a channel plain "A".
        const QString address = device.devChannel.isEmpty()
                                    ? device.devNode
                                    : device.devNode + QLatin1Char('.') + device.devChannel;
        if (!node.controllers.contains(address))
            node.controllers << address;
    }
    return plan;
}

void DevicePlan::addSensor(const QString &nodeName, const QString &address)
{
    if (!isUsableNodeName(nodeName)) {
        deviceLog(QStringLiteral("SENSOR at %1: no usable driver node name; skipped").arg(address));
        return;
    }
    Node &node = nodeNamed(nodeName);
    if (!node.sensors.contains(address))
        node.sensors << address;
}

const DevicePlan::Node *DevicePlan::find(const QString &name) const
{
    for (const Node &node : nodeList)
        if (node.name == name)
            return &node;
    return nullptr;
}

bool DevicePlan::hasController(const QString &address) const
{
    const Node *node = find(address.section(QLatin1Char('.'), 0, 0));
    return node && node->controllers.contains(address);
}

// Adds an empty entry when the name is new. The returned reference is good only until another node
// is added, since the list may then move its entries.
DevicePlan::Node &DevicePlan::nodeNamed(const QString &name)
{
    for (Node &node : nodeList)
        if (node.name == name)
            return node;
    nodeList << Node{name, {}, {}, {}};
    return nodeList.last();
}
