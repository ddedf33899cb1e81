#include "window/valvetime.h"

#include <QString>

#include "app/logmessage.h"
#include "devices/avalve.h"
#include "devices/ticktimer.h"

void setValveTime(aValve *valve, bool opening, double minutes, const QString &note)
{
    if (opening) {
        valve->setTimeToOpen(minutes);
        valve->showTimeToOpenField();
    } else {
        valve->setTimeToClose(minutes);
        valve->showTimeToCloseField();
    }
    QString line = (opening ? QStringLiteral("Setting a time to open:: for %1 : %2")
                            : QStringLiteral("Setting a time to close:: for %1 : %2"))
                       .arg(valve->dispName, QString::number(minutes, 'g', 6));
    if (!note.isEmpty())
        line += QLatin1Char(' ') + note;
    logMessage(line);
}

double valveTimeMinutes(const aValve *valve, bool opening)
{
    if (!(opening ? valve->timeToOpenOn : valve->timeToCloseOn))
        return 0;
    return (opening ? valve->openTimer : valve->closeTimer)->interval() / 60000.0;
}
