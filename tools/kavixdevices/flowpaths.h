#pragma once

#include <functional>

#include <QList>
#include <QString>

#include "plant/nodetype.h"

class PlantDescription;

// Where gas can go in the plant's lines: a controller passes gas only while
// a way of open valves leads from a source up to it and on from it to an
// outlet. A leaking valve passes gas when closed.
class FlowPaths
{
public:
    // Whether the valve channel CH of node NODE is switched on.
    using ChannelOn = std::function<bool(const QString &node, const QString &channel)>;

    // A plant without lines: every controller passes gas.
    FlowPaths() = default;
    explicit FlowPaths(const PlantDescription &description);

    // The valve at NODE.CH leaks; false when no valve of the plant is there.
    bool setLeaking(const QString &address);
    // True for an address no controller of the plant has.
    bool passes(const QString &controllerAddress, const ChannelOn &channelOn) const;

private:
    struct Device
    {
        NodeType kind = Node;
        QString address;
        QString node;
        QString channel;
        bool normallyOn = false;
        bool leaking = false;
        QList<int> upstream;
        QList<int> downstream;
    };

    bool isOpen(const Device &device, const ChannelOn &channelOn) const;
    bool reaches(int from, bool towardsSource, const ChannelOn &channelOn,
                 QList<bool> &visited) const;

    QList<Device> devices;
};
