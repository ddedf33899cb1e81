#pragma once

#include <memory>
#include <vector>

#include <QObject>

#include "alarms/alarmtransition.h"
#include "plant/devicechange.h"
#include "plant/sensordescription.h"

class Body;
class ChCoord;
class Cond;
class Config;
class QDockWidget;
class QPainter;
class SensorPanels;
class SensorPlant;
struct OperatorAction;

// The plant's sensors in the running panel: on the link beside the devices,
// their panels in the window, their boxes in the diagram, their trips closing
// the valves the plant's own way. A plant without sensor lines gets nothing.
class SensorsAtPanel : public QObject
{
    Q_OBJECT

public:
    SensorsAtPanel(Body *body, const Config &config);
    ~SensorsAtPanel() override;

    // Null when the plant has no sensors.
    SensorPlant *sensors() const { return sensorPlant; }
    SensorPanels *panels() const { return sensorPanels; }
    QDockWidget *dock() const { return panelDock; }

private:
    void answerRequests();
    void addInterlocks();
    void reportProblems() const;
    void showAlarm(const AlarmTransition &step);
    void keepTripped(const DeviceChange &change);
    QString tripRefusal(const OperatorAction &action) const;
    void showPanels();
    void closeValves(const QList<int> &valves) const;
    void trendSensors();
    void drawBoxes(QPainter *painter);

    Body *body;
    SensorDescription description;
    SensorPlant *sensorPlant = nullptr;
    SensorPanels *sensorPanels = nullptr;
    QDockWidget *panelDock = nullptr;
    ChCoord *coord = nullptr;
    std::vector<std::unique_ptr<Cond>> interlocks;
    int worldWidth = 100;
    int worldHeight = 100;
};
