/*
 * Strips a leading V, then M: "VM12" leaves "12" and returns MFC.
 */
#include "plant/deviceref.h"

#include <QString>

#include "plant/nodetype.h"

int parseDeviceRef(QString &ref)
{
    if (ref.startsWith(QLatin1Char('V')))
        ref.remove(0, 1);
    if (ref.startsWith(QLatin1Char('M'))) {
        ref.remove(0, 1);
        return MFC;
    }
    return Valve;
}
