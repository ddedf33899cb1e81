#include "kavixdevices/deviceplan.h"

#include "config/config.h"
#include "config/itemline.h"
#include "kavixdevices/devicelog.h"

namespace {

// Items 6 and 7 of a device line, split as the panel splits it.
QStringList driverItems(QString line)
{
    QStringList items;
    QString item;
    for (int i = 0; i < 7; ++i) {
        line = takeFirstItem(line, item);
        items << item;
    }
    return items.mid(5);
}

// The server takes no node name with these in it.
bool isUsableNodeName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String("System") && !name.contains(QLatin1Char('.')) &&
           !name.contains(QLatin1Char('>'));
}

} // namespace

DevicePlan DevicePlan::fromConfig(const Config &config)
{
    DevicePlan plan;
    for (const QString &line : config.valueLines(QStringLiteral("VALVE"))) {
        const QStringList items = driverItems(line);
        if (!isUsableNodeName(items.at(0))) {
            deviceLog(QStringLiteral("VALVE [%1]: no usable driver node name; skipped")
                          .arg(line.simplified()));
            continue;
        }
        Node &node = plan.nodeNamed(items.at(0));
        if (!node.valveChannels.contains(items.at(1)))
            node.valveChannels << items.at(1);
    }
    for (const QString &line : config.valueLines(QStringLiteral("MFC"))) {
        const QStringList items = driverItems(line);
        if (!isUsableNodeName(items.at(0))) {
            deviceLog(QStringLiteral("MFC [%1]: no usable driver node name; skipped")
                          .arg(line.simplified()));
            continue;
        }
        const QString address =
            items.at(1).isEmpty() ? items.at(0) : items.at(0) + QLatin1Char('.') + items.at(1);
        Node &node = plan.nodeNamed(items.at(0));
        if (!node.controllers.contains(address))
            node.controllers << address;
    }
    return plan;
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

DevicePlan::Node &DevicePlan::nodeNamed(const QString &name)
{
    for (Node &node : nodeList)
        if (node.name == name)
            return node;
    nodeList << Node{name, {}, {}};
    return nodeList.last();
}
