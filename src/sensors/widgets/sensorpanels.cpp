/*
 * Builds a grid of sensor panels and keeps it in step with the plant. Change and trip signals
 * carry a sensor position, which picks the panel to refresh from the device, the trips and the
 * supply. A reset click travels the other way, to the plant with the operator's name, and only a
 * refusal is told. Trips and refusals share one message box, so a later text replaces the earlier
 * one.
 */
#include "sensors/widgets/sensorpanels.h"

#include <QGridLayout>
#include <QMessageBox>

#include "sensors/sensordevice.h"
#include "sensors/sensorplant.h"
#include "sensors/supplyhealth.h"
#include "sensors/widgets/sensorpanel.h"

SensorPanels::SensorPanels(SensorPlant *sensors, QWidget *parent)
    : QWidget(parent), sensors(sensors), box(new QMessageBox),
      operatorName([] { return QStringLiteral("Operator"); })
{
    setObjectName(QStringLiteral("SensorPanels"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(tr("Sensors"));
    // A window of its own, as the panel's other warnings: it must not hide
    // behind the panel or block it.
    box->setWindowModality(Qt::NonModal);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    int shown = 0;
    for (int index = 0; index < sensors->description().sensors().size(); ++index) {
        const SensorDevice *device = sensors->device(index);
        if (!device) {
            // The null keeps the list index equal to the sensor position, which panel() and
            // showSensor() rely on.
            panels << nullptr;
            continue;
        }
        auto *sensorPanel = new SensorPanel(device->state(), this);
        panels << sensorPanel;
        // Counts only the panels made, so skipped sensors leave no gap: with six in a row, the
        // eighth panel lands in row 1, column 1.
        grid->addWidget(sensorPanel, shown / perRow, shown % perRow);
        ++shown;
        connect(sensorPanel, &SensorPanel::resetTripRequested, this, &SensorPanels::resetAsked);
        // Needs the panel already in the list; it adds the trip flag and supply row that the
        // panel's constructor does not set.
        showSensor(index);
    }
    connect(sensors, &SensorPlant::sensorChanged, this, &SensorPanels::showSensor);
    connect(sensors, &SensorPlant::tripsChanged, this, &SensorPanels::showSensor);
    connect(sensors, &SensorPlant::tripped, this,
            [this](const QString &sensor, const QString &condition, const QStringList &valves) {
                tell(tr("Trip: [%1] %2: closed %3")
                         .arg(sensor, SensorPanel::stateText(condition),
                              valves.join(QStringLiteral(", "))));
            });
}

// Defined here because the header only declares QMessageBox, and unique_ptr needs the full type to
// delete it.
SensorPanels::~SensorPanels() = default;

void SensorPanels::showSensor(int sensor)
{
    SensorPanel *shown = panels.value(sensor);
    // Null for a skipped sensor and also for a position outside the list.
    if (!shown)
        return;
    const SensorDevice *device = sensors->device(sensor);
    shown->showState(device->state(), sensors->trips().sensorTripped(sensor));
    if (const SupplyHealth *supply = sensors->supply(sensor))
        shown->showSupply(supply->fill(), supply->secondsToEmpty());
}

// The condition is the last word of a refusal: "Er:[P1] is still HH" gives "HH", told as
// "High-high".
void SensorPanels::resetAsked(const QString &sensor)
{
    const QString answer = sensors->resetTrip(sensor, operatorName());
    if (!answer.startsWith(QLatin1String("Er:")))
        return;
    // "Er:[SENSOR] is still CONDITION" or "Er:[SENSOR] is not tripped".
    if (answer.contains(QLatin1String(" is still ")))
        tell(tr("The trip of [%1] stays while it reads %2.")
                 .arg(sensor, SensorPanel::stateText(answer.section(QLatin1Char(' '), -1))));
    else
        tell(tr("[%1] is not tripped.").arg(sensor));
}

void SensorPanels::tell(const QString &text)
{
    box->setText(text);
    box->show();
    box->raise();
}
