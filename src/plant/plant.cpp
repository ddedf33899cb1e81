/*
 * Holds the last reported state of every device and passes changes on as signals. The state list
 * is sized from the description, and devices are adopted afterwards and then attached by position.
 * Reports without a time are stamped here before they go out.
 */
#include "plant/plant.h"

#include <QDateTime>

#include "plant/device.h"

// The router takes the address of operatorActions, which is declared before it and so is built
// earlier and destroyed later.
Plant::Plant(const PlantDescription &description, Kavix *link, QObject *parent)
    : QObject(parent), plantDescription(description), operatorActions(link),
      router(link, &operatorActions)
{
    qRegisterMetaType<DeviceChange>();
    qRegisterMetaType<AlarmChange>();
    qRegisterMetaType<LinkChange>();
    router.setAnswersForPlant(true);
    states.resize(plantDescription.devices().size());
    // A plain node is always on; valves and controllers say so when built.
    for (qsizetype i = 0; i < states.size(); ++i)
        states[i].on = plantDescription.devices().at(i).kind == Node;
}

Plant::~Plant()
{
    // Deleted here because QObject would delete its children only after the members of this class
    // are gone.
    qDeleteAll(deviceObjects);
}

// The place in deviceObjects becomes the device's index in attachDevices(), so devices must be
// adopted in the order of the description to match their states.
void Plant::adopt(Device *device)
{
    device->setParent(this);
    deviceObjects << device;
    router.addDevice(device);
}

void Plant::attachDevices()
{
    for (qsizetype i = 0; i < deviceObjects.size(); ++i)
        deviceObjects.at(i)->attach(this, int(i));
}

void Plant::report(DeviceChange change)
{
    if (change.device < 0 || change.device >= states.size())
        return;
    if (change.at == 0)
        change.at = QDateTime::currentMSecsSinceEpoch();
    // The state is updated before the signal, so a slot that calls status() already sees the new
    // value.
    apply(states[change.device], change);
    emit deviceChanged(change);
}

void Plant::report(AlarmChange change)
{
    if (change.at == 0)
        change.at = QDateTime::currentMSecsSinceEpoch();
    emit alarmChanged(change);
}

void Plant::report(LinkChange change)
{
    if (change.at == 0)
        change.at = QDateTime::currentMSecsSinceEpoch();
    emit linkChanged(change);
}

// Yes-or-no states travel as numbers, where anything but 0 means true.
void Plant::apply(DeviceStatus &state, const DeviceChange &change)
{
    switch (change.what) {
    case DeviceChange::On:
        state.on = change.after != 0;
        break;
    case DeviceChange::SetPoint:
        state.setPoint = change.after;
        break;
    case DeviceChange::SetValue:
        state.setValue = change.after;
        state.shownSetValue = change.shown;
        break;
    case DeviceChange::Flow:
        state.flow = change.after;
        state.shownFlow = change.shown;
        break;
    case DeviceChange::FlowNormal:
        state.flowNormal = change.after != 0;
        break;
    case DeviceChange::Purge:
        state.purge = change.after;
        break;
    case DeviceChange::Answering:
        state.answering = change.after != 0;
        break;
    case DeviceChange::Live:
        state.live = change.after != 0;
        break;
    }
}

void Plant::addOpenVeto(const OpenVeto &veto)
{
    openVetoes << veto;
}

// The first veto with a text decides, and later ones are not asked.
QString Plant::openVeto(int device) const
{
    for (const OpenVeto &veto : openVetoes) {
        if (const QString refusal = veto(device); !refusal.isEmpty())
            return refusal;
    }
    return QString();
}
