/*
 * Binds the procedures' actions to the device objects of a live plant. Each callable made by of()
 * finds its device at the moment of the call, through a guarded pointer, so a driver may outlive
 * its plant and then answers false, 0.0 or an "Er:" text.
 */
#include "procedures/plantdriver.h"

#include <QPointer>

#include "plant/controllerdevice.h"
#include "plant/gasrouting.h"
#include "plant/plant.h"
#include "plant/valvedevice.h"

namespace {

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

// What "SetGas GAS FLOW" at the channel does, answered as it answers.
QString setGasAt(Plant *plant, const QString &channel, const QString &gas, double flow)
{
    Device *target = nullptr;
    for (const PlantDescription::Channel &c : plant->description().channels())
        if (!target && c.name == channel && c.device >= 0)
            target = plant->device(c.device);
    if (!target)
        return QStringLiteral("Er:no channel %1").arg(channel);
    if (flow < 0)
        return QStringLiteral("Er:the flow must not be negative");
    QList<Device *> path;
    if (!findGasPath(gas, target, path))
        return QStringLiteral("Er:this channel cannot flow the gas [%1]").arg(gas);
    // One Route goes to each device in path order, the channel's device first. What the devices
    // leave in it is read back afterwards, so the answer gives the resulting flow and not simply
    // the one asked for.
    Device::Route route;
    route.open = flow != 0;
    route.value = general(flow);
    route.flow = flow;
    for (Device *n : std::as_const(path))
        n->takeRoute(route);
    if (route.refused)
        return QStringLiteral("Er:the valve [%1] refused").arg(route.refusedBy);
    return QStringLiteral("Ok: %1").arg(general(route.flow));
}

} // namespace

PlantDriver PlantDriver::of(Plant *plant)
{
    const QPointer<Plant> owner(plant);
    PlantDriver driver;
    driver.switchValve = [owner](int index, bool open, QString *refusal) {
        auto *valve = owner ? qobject_cast<ValveDevice *>(owner->device(index)) : nullptr;
        if (!valve)
            return false;
        // The outcome is read from lastActionAllowed(), so nothing may act on the valve between
        // the switch and that check.
        open ? valve->vOpen(true) : valve->vClose();
        if (!valve->lastActionAllowed() && refusal)
            *refusal = QStringLiteral("the valve [%1] refused").arg(valve->dispName);
        return valve->lastActionAllowed();
    };
    driver.setFlow = [owner](int index, double flow) {
        auto *controller = owner ? qobject_cast<ControllerDevice *>(owner->device(index)) : nullptr;
        // The set point travels as text with six significant digits: 1234.567 is sent as 1234.57.
        return controller ? controller->applySetPoint(general(flow)) : 0.0;
    };
    driver.setGas = [owner](const QString &channel, const QString &gas, double flow) {
        return owner ? setGasAt(owner, channel, gas, flow) : QStringLiteral("Er:no plant");
    };
    return driver;
}
