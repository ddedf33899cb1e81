/*
 * Answers whether gas can flow through a controller, by searching the graph of devices and lines.
 * The constructor copies the devices and turns each usable link into an upstream and a downstream
 * neighbour. passes then searches from the controller both ways, asking the caller's channelOn for
 * the valve states at that moment, so no valve state is kept here except leaks.
 */
#include "kavixdevices/flowpaths.h"

#include "plant/plantdescription.h"

FlowPaths::FlowPaths(const PlantDescription &description)
{
    // One entry for each described device, in the same order: links refer to devices by index, so
    // leaving one out would shift the lines.
    for (const PlantDescription::Device &d : description.devices()) {
        Device device;
        device.kind = d.kind;
        device.node = d.devNode;
        device.channel = d.devChannel;
        device.address =
            d.devChannel.isEmpty() ? d.devNode : d.devNode + QLatin1Char('.') + d.devChannel;
        device.normallyOn = d.normallyOnText.toUpper() == QLatin1String("N_ON");
        devices << device;
    }
    for (const PlantDescription::Link &link : description.links()) {
        // A negative index stands for no device and cannot be used to index the list.
        if (link.from < 0 || link.to < 0)
            continue;
        devices[link.to].upstream << link.from;
        devices[link.from].downstream << link.to;
    }
}

bool FlowPaths::setLeaking(const QString &address)
{
    bool found = false;
    for (Device &device : devices) {
        if (device.kind == Valve && device.address == address) {
            device.leaking = true;
            found = true;
        }
    }
    return found;
}

bool FlowPaths::passes(const QString &controllerAddress, const ChannelOn &channelOn) const
{
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i).kind != MFC || devices.at(i).address != controllerAddress)
            continue;
        QList<bool> visited(devices.size());
        if (!reaches(i, true, channelOn, visited))
            return false;
        // The second search needs fresh marks: where lines form a loop, a device seen on the way
        // up may also lie on the way down.
        visited.fill(false);
        return reaches(i, false, channelOn, visited);
    }
    return true;
}

bool FlowPaths::isOpen(const Device &device, const ChannelOn &channelOn) const
{
    if (device.kind != Valve || device.leaking)
        return true;
    // A normally-on valve is open while its channel is off, and another valve while it is on.
    // Devices that are not valves do not block.
    return channelOn(device.node, device.channel) != device.normallyOn;
}

// Depth first to a device without neighbours that way: a source or an outlet.
bool FlowPaths::reaches(int from, bool towardsSource, const ChannelOn &channelOn,
                        QList<bool> &visited) const
{
    // Marks stay set after a failed branch, which ends loops and spares a second look at a dead
    // end.
    visited[from] = true;
    const QList<int> &next =
        towardsSource ? devices.at(from).upstream : devices.at(from).downstream;
    if (next.isEmpty())
        return true;
    // A neighbour must be open before the search enters it, so a closed valve blocks even as the
    // last device of a line.
    for (int n : next)
        if (!visited.at(n) && isOpen(devices.at(n), channelOn) &&
            reaches(n, towardsSource, channelOn, visited))
            return true;
    return false;
}
