/*
 * Creates devices with short argument lists, registers them with a request router and can put a
 * panel on them. Every device passes through adopt(), whether made alone or for a panel, so it is
 * both owned and routed. feed() and channel() then connect devices to each other and give them
 * channels; the panel overloads forward to the panel's device.
 */
#include "testplant.h"

#include <QTest>

#include "devices/amfc.h"
#include "devices/anode.h"
#include "devices/avalve.h"
#include "plant/controllerdevice.h"
#include "plant/plantgraph.h"
#include "plant/requestrouter.h"
#include "plant/valvedevice.h"

TestPlant::TestPlant(Kavix *kavix)
    : kavix(kavix), router(std::make_unique<RequestRouter>(kavix, nullptr))
{
}

TestPlant::~TestPlant()
{
    // The reverse of building: the router holds device pointers and the panels were built on
    // devices, so both go before the devices.
    router.reset();
    qDeleteAll(panels);
    qDeleteAll(devices);
}

ValveDevice *TestPlant::valve(const QString &number, const QString &gas, const QString &line,
                              int diagX, double cf, const QString &normallyOn)
{
    // Number "3" gives channel "ch3" on node "VB". Height on the diagram is fixed at 0, so only
    // diagX sets valves apart.
    auto *v =
        new ValveDevice(number, QStringLiteral("0 0 1 1"), gas, cf, line, QStringLiteral("VB"),
                        QStringLiteral("ch") + number, diagX, 0, 4, 4, kavix, normallyOn);
    adopt(v);
    return v;
}

ControllerDevice *TestPlant::mfc(const QString &number, const QString &dispName, int diagX,
                                 double cf, double minFlow)
{
    auto *m = new ControllerDevice(number, QStringLiteral("0 0 1 1"), QStringLiteral("Ar"), cf,
                                   dispName, QStringLiteral("MB"), QStringLiteral("c") + number,
                                   diagX, 0, 4, 4, minFlow, 1.0, kavix);
    adopt(m);
    return m;
}

Device *TestPlant::node(const QString &number, const QString &gas, int diagX, double cf)
{
    // The number is passed twice and also forms the name: "5" becomes "N5". A plain node gets
    // empty strings where valves and controllers have their block and channel.
    auto *n = new Device(number, number, Node, gas, cf, QStringLiteral("N") + number, QString(),
                         QString(), diagX, 0, 4, 4, kavix);
    adopt(n);
    return n;
}

aValve *TestPlant::valvePanel(const QString &number, const QString &gas, const QString &line,
                              int diagX, double cf, const QString &normallyOn)
{
    // valve() has already adopted the device, so only the panel is added here.
    auto *panel = new aValve(valve(number, gas, line, diagX, cf, normallyOn));
    panels << panel;
    return panel;
}

aMFC *TestPlant::mfcPanel(const QString &number, const QString &dispName, int diagX, double cf,
                          double minFlow)
{
    auto *panel = new aMFC(mfc(number, dispName, diagX, cf, minFlow));
    panels << panel;
    return panel;
}

void TestPlant::adopt(Device *device)
{
    // Takes ownership; the destructor deletes the device, so a test must not.
    devices << device;
    router->addDevice(device);
}

void TestPlant::feed(Device *from, Device *to)
{
    // A failure is recorded and ends this function only; the caller continues without the link.
    QVERIFY2(PlantGraph::link(from, to), "the link would close a circle");
}

void TestPlant::feed(aNode *from, aNode *to)
{
    feed(from->device(), to->device());
}

void TestPlant::channel(Device *device, const QString &name)
{
    device->addChannel(name);
}

void TestPlant::channel(aNode *device, const QString &name)
{
    channel(device->device(), name);
}
