// The daily data log.
#include "window/body.h"

#include <QDateTime>

#include "link/kavix.h"

void Body::record()
{
    // Lines received together are written together once all are dispatched.
    dataLog.record(kavix->nodeName, nodes, QDateTime::currentMSecsSinceEpoch(),
                   kavix->handlingLines());
}
