#pragma once

#include <QList>
#include <QString>

class PlantDescription;

// The plant's rules on a state of its own: which devices are on, whether gas
// flows through a device, whether a valve's interlocks allow it to open,
// its exclusive partners and the path of a gas to a channel. Sends nothing.
class PlantDryRun
{
public:
    // Every valve closed and every controller off; plain nodes are always on.
    explicit PlantDryRun(const PlantDescription &description);

    bool isOn(int device) const { return on.at(device); }
    void setOn(int device, bool value) { on[device] = value; }
    const QList<bool> &state() const { return on; }
    bool isFlowing(int device) const;
    bool openAllowed(int valve) const;
    QList<int> exclusivePartners(int valve) const;
    // The channel's device first, the source last; empty when the gas cannot reach it.
    QList<int> gasPath(int device, const QString &gas) const;

private:
    bool isFlowing(int device, QList<bool> &visiting) const;
    bool findGasPath(const QString &gas, int device, QList<int> &path) const;

    const PlantDescription &plant;
    QList<bool> on;
    // Feeding devices of each device, ordered as the plant orders them.
    QList<QList<int>> upstream;
};
