/*
 * Holds a table with one row per kind of device, and the small factories those rows point to. A
 * row's makeDevice and makeView belong together, because the view factory relies on the class that
 * the device factory of the same row creates.
 */
#include "devices/devicekind.h"

#include "devices/amfc.h"
#include "devices/anode.h"
#include "devices/avalve.h"
#include "diagram/diagrampainter.h"
#include "plant/controllerdevice.h"
#include "plant/device.h"
#include "plant/valvedevice.h"

namespace {

using Entry = PlantDescription::Device;

Device *makeValve(const Entry &d, Kavix *link)
{
    return new ValveDevice(d.name, d.geometry, d.gasText, d.cf, d.dispName, d.devNode, d.devChannel,
                           d.diagX, d.diagY, d.diagHalfW, d.diagHalfH, link, d.normallyOnText);
}

Device *makeController(const Entry &d, Kavix *link)
{
    auto *controller = new ControllerDevice(d.name, d.geometry, d.gasText, d.cf, d.dispName,
                                            d.devNode, d.devChannel, d.diagX, d.diagY, d.diagHalfW,
                                            d.diagHalfH, d.minFlowFactorA, d.minFlowFactorB, link);
    controller->dummy = d.dummy;
    return controller;
}

Device *makeNode(const Entry &d, Kavix *link)
{
    // The two empty strings stand where the other kinds pass their device node and channel.
    return new Device(d.name, d.geometry, Node, d.gasText, d.cf, d.dispName, QString(), QString(),
                      d.diagX, d.diagY, d.diagHalfW, d.diagHalfH, link);
}

aNode *valvePanel(Device *device)
{
    // The cast is unchecked, so the device must be a ValveDevice, as makeValve() returns.
    return new aValve(static_cast<ValveDevice *>(device));
}

aNode *controllerPanel(Device *device)
{
    // Unchecked as well: only a ControllerDevice may come in here.
    return new aMFC(static_cast<ControllerDevice *>(device));
}

aNode *nodeView(Device *device)
{
    return new aNode(device);
}

// Read-only fields take no tab focus.
const DeviceKind kinds[] = {
    {Node,
     nullptr,
     nullptr,
     {},
     DeviceKind::NoColumn,
     DiagramPainter::NodeFlowingPen,
     DiagramPainter::NodeIdlePen,
     true,
     makeNode,
     nodeView},
    {Valve,
     "VALVE_PANEL",
     "2",
     {"B", "DispTimeToOpen", "DispTimeToClose"},
     DeviceKind::StateColumn,
     DiagramPainter::ValveOpenPen,
     DiagramPainter::ValveClosedPen,
     false,
     makeValve,
     valvePanel},
    {MFC,
     "MFC_PANEL",
     "0",
     {"NewSetPoint", "Purge", "UpdateSetPoint", "InfoB"},
     DeviceKind::FlowColumn,
     DiagramPainter::MfcOnPen,
     DiagramPainter::MfcOffPen,
     false,
     makeController,
     controllerPanel},
};

} // namespace

// A type without a row of its own gets the first row, so the Node row must stay at the top of the
// table.
const DeviceKind &DeviceKind::of(NodeType type)
{
    for (const DeviceKind &kind : kinds)
        if (kind.type == type)
            return kind;
    return kinds[0];
}
