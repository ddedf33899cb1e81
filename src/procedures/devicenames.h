#pragma once

#include <QHash>
#include <QString>

class PlantDescription;

// Devices by the name the message log gives them: a valve's gas and line
// name, a controller's or node's display name; channels by their name. The
// first device of a name wins, as the plant's own lookups do.
class DeviceNames
{
public:
    explicit DeviceNames(const PlantDescription &description);

    int device(const QString &name) const { return devices.value(name, -1); }
    int channel(const QString &name) const { return channels.value(name, -1); }
    static QString nameOf(const PlantDescription &description, int device);

private:
    QHash<QString, int> devices;
    QHash<QString, int> channels;
};
