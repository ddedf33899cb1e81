#pragma once

#include <QString>
#include <QStringList>

#include "plant/nodetype.h"
#include "plant/plantdescription.h"

class Device;
class Kavix;
class aNode;

// What one kind of device is to the panel, in one place: its configuration
// keyword, where its panel goes and which of its fields Tab visits, its
// data-log column, its diagram pens, and how its device and its panel are
// made. Its status text is the device's statText().
struct DeviceKind
{
    enum Column { NoColumn, FlowColumn, StateColumn };

    NodeType type;
    // The setting that names the row of its panels and the row without one;
    // null for a kind whose panel no grid holds.
    const char *panelRow;
    const char *panelRowDefault;
    // The panel's fields and buttons in the order Tab visits them.
    QStringList tabOrder;
    Column logColumn;
    // The diagram's pens (DiagramPainter::Pen) for on and off; a kind whose
    // pen follows the gas through it takes them for flowing and idle.
    int onPen;
    int offPen;
    bool penByFlow;
    Device *(*makeDevice)(const PlantDescription::Device &entry, Kavix *link);
    aNode *(*makeView)(Device *device);

    QString keyword() const { return PlantDescription::kindWord(type); }
    static const DeviceKind &of(NodeType type);
};
