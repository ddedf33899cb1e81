// The daily data log.
#include "window/body.h"

#include <QDateTime>

#include "link/kavix.h"
#include "plant/plant.h"

void Body::record()
{
    // Records made together (a burst of reported flows) are written together,
    // once control is back in the event loop.
    dataLog.record(kavix->nodeName(), plantState->devices(), QDateTime::currentMSecsSinceEpoch(),
                   true);
    if (dataLogDirty)
        return;
    dataLogDirty = true;
    QMetaObject::invokeMethod(this, &Body::flushDataLog, Qt::QueuedConnection);
}

void Body::flushDataLog()
{
    dataLogDirty = false;
    dataLog.flush();
}
