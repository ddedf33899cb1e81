// Building the plant from the configuration.
#include "window/body.h"

#include <algorithm>

#include <QGridLayout>

#include "app/logmessage.h"
#include "devices/amfc.h"
#include "devices/anode.h"
#include "devices/avalve.h"
#include "devices/devicekind.h"
#include "diagram/gview.h"
#include "link/kavix.h"
#include "plant/controllerdevice.h"
#include "plant/interlocks.h"
#include "plant/plant.h"
#include "plant/plantdescription.h"
#include "plant/plantgraph.h"
#include "plant/valvedevice.h"
#include "window/valvetime.h"

namespace {

// Every plant line that is not (wholly) used says so, the same way.
void skipLine(const QString &keyword, const PlantDescription::Line &line)
{
    logMessage(
        QStringLiteral("Skipping %1 [%2] : %3").arg(keyword, line.text.simplified(), line.skipped));
}

// Far rows and columns make the grid allocate without end, negative ones
// crash it: every panel stays inside a grid of this many rows and columns.
const int gridLimit = 256;

// The start is clamped first because it sets the room left for the size. With a limit of 256,
// gridY 300 and gridH 2 give row 255 and 1 row; gridX -3 gives column 0. Row and column stay at
// 255 or below, so at least 1 cell is left and the bounds given to clamp never cross.
QRect gridCell(const Device *device)
{
    const int row = std::clamp(device->gridY, 0, gridLimit - 1);
    const int column = std::clamp(device->gridX, 0, gridLimit - 1);
    const int rows = std::clamp(device->gridH, 1, gridLimit - row);
    const int columns = std::clamp(device->gridW, 1, gridLimit - column);
    if (row != device->gridY || column != device->gridX || rows != device->gridH ||
        columns != device->gridW)
        logMessage(QStringLiteral("Moving the panel of %1 %2 into the grid : %3 %4 %5 %6")
                       .arg(device->typeName(), device->name)
                       .arg(column)
                       .arg(row)
                       .arg(columns)
                       .arg(rows));
    return QRect(column, row, columns, rows);
}

} // namespace

Device *Body::device(int index) const
{
    return plantState->device(index);
}

// Null for a device that is not a valve, which buildExclusiveGroups counts on to pass over it.
ValveDevice *Body::valve(int index) const
{
    return qobject_cast<ValveDevice *>(device(index));
}

// View and device are added in one step so that both lists grow together: buildOpenCloseTimes
// finds a view in nodes by the number the description gives the valve.
void Body::addView(aNode *view)
{
    nodes << view;
    plantState->adopt(view->device());
}

// Builds the devices of one type in the order of the description and returns them for the caller
// to connect. Views of a kind with a panel wait in panelCells, with their cell, until placePanels;
// the others go to plainNodeViews. kavix must be set by now, as makeDevice is handed it.
QList<Device *> Body::buildKind(const PlantDescription &plant, NodeType type)
{
    const DeviceKind &kind = DeviceKind::of(type);
    QList<Device *> built;
    for (const PlantDescription::Device &d : plant.devices()) {
        if (d.kind != type)
            continue;
        aNode *view = kind.makeView(kind.makeDevice(d, kavix));
        addView(view);
        if (kind.panelRow)
            panelCells.insert(view, gridCell(view->device()));
        else
            plainNodeViews << view;
        built << view->device();
    }
    return built;
}

void Body::buildValves(const PlantDescription &plant)
{
    for (Device *device : buildKind(plant, Valve)) {
        auto *valve = static_cast<ValveDevice *>(device);
        connect(valve, &Device::newStat, display, qOverload<>(&QWidget::update));
        connect(valve, &Device::newStat, this, &Body::record);
        connect(valve, &ValveDevice::triedToOpenExclusiveValves, this, &Body::vCtrlMsg);
    }
    // After buildKind, as groups and conditions look up their devices by index and these must be
    // in the plant by then.
    buildExclusiveGroups(plant);
    buildConditions(plant, true);
    buildConditions(plant, false);
}

void Body::buildMfcs(const PlantDescription &plant)
{
    for (Device *device : buildKind(plant, MFC)) {
        auto *mfc = static_cast<ControllerDevice *>(device);
        connect(mfc, &ControllerDevice::newValue, this, &Body::record);
        connect(mfc, &ControllerDevice::inputRefused, this,
                [this](const QString &why) { showStatusMessage(why, 10000); });
    }
}

// Panels join the window in the order Tab visits them, so that their focus
// chain needs no reordering: each reordering walks the whole window's chain.
void Body::placePanels()
{
    for (aNode *panel : panelsInTabOrder()) {
        const QRect cell = panelCells.value(panel);
        QGridLayout *grid =
            panelGrids.value(QLatin1String(DeviceKind::of(panel->device()->type).panelRow));
        // addWidget takes row before column, the other way round from QRect, and the height and
        // width of the cell are its row and column spans.
        grid->addWidget(panel, cell.y(), cell.x(), cell.height(), cell.width());
    }
    panelCells.clear();
}

void Body::buildNodes(const PlantDescription &plant)
{
    buildKind(plant, Node);
}

void Body::buildConnections(const PlantDescription &plant)
{
    QList<PlantGraph::Link> complete;
    for (const PlantDescription::Link &link : plant.links())
        if (link.line.skipped.isEmpty())
            complete.append(PlantGraph::Link{device(link.from), device(link.to)});
    // Every walk of the graph goes upstream, so a loop there would never end.
    const QList<bool> made = PlantGraph::link(complete);
    // made has an entry for each link in complete only, so next moves on just for those. With
    // links A, B, C where B was skipped, made is for A and C: A reads entry 0, B logs its own
    // reason, C reads entry 1.
    qsizetype next = 0;
    for (const PlantDescription::Link &link : plant.links()) {
        if (!link.line.skipped.isEmpty())
            skipLine(QStringLiteral("CONNECT"), link.line);
        else if (!made.at(next++))
            logMessage(QStringLiteral("Refusing CONNECT [%1] : it would close a cycle of devices")
                           .arg(link.line.text.simplified()));
    }
}

void Body::buildKavixChannels(const PlantDescription &plant)
{
    for (const PlantDescription::Channel &channel : plant.channels()) {
        if (!channel.line.skipped.isEmpty())
            skipLine(QStringLiteral("KAVIX_CH"), channel.line);
        else
            device(channel.device)->addChannel(channel.name);
    }
}

// Each valve of a group gets the others as partners, so the exclusion is entered on both sides: a
// group of valves 1, 2 and 3 gives 1 the partners 2 and 3, 2 the partners 1 and 3, and 3 the
// partners 1 and 2. A valve in several groups collects partners from them all.
void Body::buildExclusiveGroups(const PlantDescription &plant)
{
    for (const PlantDescription::Exclusive &group : plant.exclusives()) {
        for (qsizetype i = 0; i < group.valves.size(); ++i) {
            ValveDevice *owner = valve(group.valves.at(i));
            if (!owner)
                continue;
            for (qsizetype j = 0; j < group.valves.size(); ++j) {
                ValveDevice *partner = valve(group.valves.at(j));
                if (j != i && partner)
                    owner->exclusives << partner;
            }
        }
    }
}

void Body::buildConditions(const PlantDescription &plant, bool opening)
{
    const QString key = opening ? QStringLiteral("COND_TO_OPEN") : QStringLiteral("COND_TO_CLOSE");
    for (const PlantDescription::ConditionGroup &entry : plant.conditions()) {
        if (entry.opening != opening)
            continue;
        // With a negative target there is no device to hold the group, so nothing of the line is
        // used.
        if (entry.target < 0) {
            skipLine(key, entry.line);
            continue;
        }
        Device *target = device(entry.target);
        CondGroup &group = target->addConditionGroup(opening);
        for (const PlantDescription::Condition &condition : entry.conditions)
            group << target->ownCondition(device(condition.device), condition.flowing);
        // Reached only with a target: the conditions in the entry are already in the group, and
        // this logs that part of the line was left out.
        if (!entry.line.skipped.isEmpty())
            skipLine(key, entry.line);
        logMessage((opening ? QStringLiteral("Setting a condition to Open:: for %1 : %2")
                            : QStringLiteral("Setting a condition to Close:: for %1 : %2"))
                       .arg(target->dispName, groupLogText(group)));
    }
}

void Body::buildOpenCloseTimes(const PlantDescription &plant)
{
    for (const PlantDescription::Timing &timing : plant.timings()) {
        if (!timing.line.skipped.isEmpty())
            skipLine(timing.opening ? QStringLiteral("TIME_TO_OPEN")
                                    : QStringLiteral("TIME_TO_CLOSE"),
                     timing.line);
        else
            setValveTime(qobject_cast<aValve *>(nodes.value(timing.valve)), timing.opening,
                         timing.minutes, QString());
    }
}

// The devices tell the plant of every change, and so does the link.
void Body::attachPlant()
{
    plantState->attachDevices();
    // Copied into both handlers, so each report names the host and port as they were at this call.
    const QString server = kavix->host() + QLatin1Char(':') + kavix->port();
    // The report of a link that is up carries linkWasLost, so a return after a loss can be told
    // from a first link; neither handler clears the flag.
    connect(kavix, &Kavix::ready, plantState, [this, server] {
        plantState->report(LinkChange{true, linkWasLost, server, 0});
    });
    connect(kavix, &Kavix::linkLost, plantState, [this, server] {
        linkWasLost = true;
        plantState->report(LinkChange{false, false, server, 0});
    });
}
