/*
 * Tells whether one interlock condition is met now, asking the sensor's callback when there is no
 * device and the device's flow otherwise.
 */
#include "plant/cond.h"

#include <QDebug>

#include "link/linktrace.h"
#include "plant/device.h"
#include "plant/interlocks.h"

bool Cond::holds() const
{
    if (!node) {
        const bool ok = sensorOk && sensorOk();
        qDebug() << "Sensor" << sensor << ok;
        return ok;
    }
    const bool found = node->isFlowing();
    qCDebug(deviceTrace) << describeDevice(node) << found << flowing;
    return found == flowing;
}
