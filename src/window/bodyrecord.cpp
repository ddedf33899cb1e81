// The daily data log.
#include "window/body.h"

#include <QDateTime>

#include "config/config.h"
#include "link/kavix.h"
#include "plant/plant.h"
#include "plant/sensordescription.h"

void Body::record()
{
    if (!dataLogSensorsAdded) {
        // The sensors' panels come after the window, its first line before them.
        dataLogSensorsAdded = true;
        const QList<SensorDescription::Sensor> sensors =
            SensorDescription::fromConfig(config, plantState->description()).sensors();
        for (int i = 0; i < sensors.size(); ++i)
            if (sensors.at(i).line.skipped.isEmpty())
                dataLog.addSensor(i, sensors.at(i).name, sensors.at(i).unit);
    }
    // Records made together (a burst of reported flows) are written together,
    // once control is back in the event loop.
    dataLog.record(kavix->nodeName(), plantState->devices(), QDateTime::currentMSecsSinceEpoch(),
                   true);
    if (dataLogDirty)
        return;
    dataLogDirty = true;
    QMetaObject::invokeMethod(this, &Body::flushDataLog, Qt::QueuedConnection);
}

void Body::recordSensor(int sensor, double value)
{
    // A sensor answers every poll; the log has a line when its value moved.
    if (dataLog.setSensor(sensor, value))
        record();
}

void Body::flushDataLog()
{
    dataLogDirty = false;
    dataLog.flush();
}
