#include "plant/cond.h"

#include <QDebug>

#include "plant/device.h"
#include "plant/interlocks.h"

bool Cond::holds() const
{
    const bool found = node->isFlowing();
    qDebug() << describeDevice(node) << found << flowing;
    return found == flowing;
}
