/*
 * Compares whether gas flows through the node with the wanted state, logging both.
 */
#include "devices/cond.h"

#include <QDebug>

#include "devices/anode.h"
#include "devices/interlocks.h"

bool Cond::holds() const
{
    const bool found = node->isFlowing();
    qDebug() << describeDevice(node) << found << flowing;
    return found == flowing;
}
