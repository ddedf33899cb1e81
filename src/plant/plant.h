#pragma once

#include <QList>
#include <QObject>

#include "plant/alarmchange.h"
#include "plant/devicechange.h"
#include "plant/devicestatus.h"
#include "plant/linkchange.h"
#include "plant/operatoractions.h"
#include "plant/plantdescription.h"

class Kavix;

// The plant as the program knows it: the description it was built from, the
// last reported state of every device, and one stream of typed changes of
// devices, alarms and the link. Devices are named by their position in the
// description.
class Plant : public QObject
{
    Q_OBJECT

public:
    // `link` is the server connection every action needs (none in some tests).
    explicit Plant(const PlantDescription &description, Kavix *link = nullptr,
                   QObject *parent = nullptr);

    const PlantDescription &description() const { return plantDescription; }
    int deviceCount() const { return int(states.size()); }
    const DeviceStatus &status(int device) const { return states.at(device); }
    // Every action on the plant goes through here.
    OperatorActions *actions() { return &operatorActions; }

    // Applies a device's change to its state and passes it on; a change
    // without its time gets the present one.
    void report(DeviceChange change);
    void report(AlarmChange change);
    void report(LinkChange change);

signals:
    void deviceChanged(const DeviceChange &change);
    void alarmChanged(const AlarmChange &change);
    void linkChanged(const LinkChange &change);

private:
    static void apply(DeviceStatus &state, const DeviceChange &change);

    PlantDescription plantDescription;
    OperatorActions operatorActions;
    QList<DeviceStatus> states;
};
