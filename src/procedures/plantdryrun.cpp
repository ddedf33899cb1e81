/*
 * Answers questions about the plant from its description and a private list of what is on. The
 * constructor turns the links into a list of feeders per device, setOn() changes the state, and
 * the queries walk the feeders from a device back towards its sources. The description is held by
 * reference and must outlive the object. gasPath() looks at the links alone, so a closed valve
 * does not block a path.
 */
#include "procedures/plantdryrun.h"

#include "plant/plantdescription.h"

PlantDryRun::PlantDryRun(const PlantDescription &description)
    : plant(description), on(description.devices().size()), upstream(description.devices().size())
{
    const QList<PlantDescription::Device> &devices = plant.devices();
    for (int i = 0; i < devices.size(); ++i)
        on[i] = devices.at(i).kind == Node;
    for (const PlantDescription::Link &link : plant.links()) {
        if (link.from < 0 || link.to < 0)
            continue;
        // Before the first with a greater diagram x, as the devices insert them.
        QList<int> &feeding = upstream[link.to];
        // With feeders at x 10 and 30, one at x 20 lands at index 1; an equal x goes after those
        // already there. The order matters because findGasPath() takes the first feeder that leads
        // to the gas.
        qsizetype at = 0;
        while (at < feeding.size() &&
               devices.at(feeding.at(at)).diagX <= devices.at(link.from).diagX)
            ++at;
        feeding.insert(at, link.from);
    }
}

bool PlantDryRun::isFlowing(int device) const
{
    QList<bool> visiting(on.size());
    return isFlowing(device, visiting);
}

// A circle of devices is cut where it closes.
bool PlantDryRun::isFlowing(int device, QList<bool> &visiting) const
{
    if (!on.at(device) || visiting.at(device))
        return false;
    // A device without feeders is a source, and being on is enough for it to flow.
    if (upstream.at(device).isEmpty())
        return true;
    visiting[device] = true;
    bool flowing = false;
    for (int u : upstream.at(device)) {
        if (isFlowing(u, visiting)) {
            flowing = true;
            break;
        }
    }
    // The mark is taken back on the way out, so visiting holds just the present chain and a device
    // that feeds two branches counts in both.
    visiting[device] = false;
    return flowing;
}

bool PlantDryRun::openAllowed(int valve) const
{
    // Groups are alternatives, while the conditions inside one must all hold. A valve without an
    // opening group may open, and a condition without a device is passed over.
    bool hasGroup = false;
    for (const PlantDescription::ConditionGroup &group : plant.conditions()) {
        if (!group.opening || group.target != valve)
            continue;
        hasGroup = true;
        bool holds = true;
        for (const PlantDescription::Condition &c : group.conditions)
            if (c.device >= 0 && isFlowing(c.device) != c.flowing) {
                holds = false;
                break;
            }
        if (holds)
            return true;
    }
    return !hasGroup;
}

QList<int> PlantDryRun::exclusivePartners(int valve) const
{
    QList<int> partners;
    for (const PlantDescription::Exclusive &group : plant.exclusives()) {
        if (!group.valves.contains(valve))
            continue;
        for (int v : group.valves)
            if (v >= 0 && v != valve && !partners.contains(v))
                partners << v;
    }
    return partners;
}

QList<int> PlantDryRun::gasPath(int device, const QString &gas) const
{
    QList<int> path;
    if (!findGasPath(gas, device, path))
        path.clear();
    return path;
}

bool PlantDryRun::findGasPath(const QString &gas, int device, QList<int> &path) const
{
    if (upstream.at(device).isEmpty()) {
        if (plant.devices().at(device).gasText != gas)
            return false;
        path << device;
        return true;
    }
    // The path doubles as the guard against circles: a device already on it is not entered again.
    // A dead end is removed below before the next feeder is tried.
    if (path.contains(device))
        return false;
    path << device;
    for (int u : upstream.at(device))
        if (findGasPath(gas, u, path))
            return true;
    path.removeLast();
    return false;
}
