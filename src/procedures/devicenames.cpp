/*
 * Builds two name lookups once, in the constructor, from the plant description; both give a
 * device's index in it.
 */
#include "procedures/devicenames.h"

#include "plant/plantdescription.h"

DeviceNames::DeviceNames(const PlantDescription &description)
{
    for (int i = 0; i < description.devices().size(); ++i) {
        const QString name = nameOf(description, i);
        if (!name.trimmed().isEmpty() && !devices.contains(name))
            devices.insert(name, i);
    }
    // A channel without a device is passed over, so a later one of the same name can still be
    // found.
    for (const PlantDescription::Channel &c : description.channels())
        if (c.device >= 0 && !channels.contains(c.name))
            channels.insert(c.name, c.device);
}

QString DeviceNames::nameOf(const PlantDescription &description, int device)
{
    const PlantDescription::Device &d = description.devices().at(device);
    if (d.kind == Valve)
        return d.gasText + QLatin1Char(' ') + d.dispName;
    return d.dispName;
}
