#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QString>

#include "plant/alarmchange.h"
#include "plant/devicechange.h"
#include "plant/devicestatus.h"
#include "plant/linkchange.h"
#include "plant/operatoractions.h"
#include "plant/plantdescription.h"
#include "plant/requestrouter.h"

class Device;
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
    // The devices go first, while the service they act through is still there.
    ~Plant() override;

    const PlantDescription &description() const { return plantDescription; }
    int deviceCount() const { return int(states.size()); }
    const DeviceStatus &status(int device) const { return states.at(device); }
    // The device objects, in the order of the description once all are added.
    const QList<Device *> &devices() const { return deviceObjects; }
    Device *device(int index) const { return deviceObjects.value(index); }
    // Takes a device as the next one and owns it; it reports once attached.
    void adopt(Device *device);
    // Every adopted device reports to the plant from now on.
    void attachDevices();
    // Asked before a valve opens, whichever way: the answer that refuses it
    // ("Er:..."), or an empty text.
    using OpenVeto = std::function<QString(int device)>;
    void addOpenVeto(const OpenVeto &veto);
    QString openVeto(int device) const;
    // Every action on the plant goes through here.
    OperatorActions *actions() { return &operatorActions; }
    // Every request of another client, from the link or another entry.
    RequestRouter *requests() { return &router; }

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
    RequestRouter router;
    QList<DeviceStatus> states;
    QList<OpenVeto> openVetoes;
    QList<Device *> deviceObjects;
};
