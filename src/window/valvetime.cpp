/*
 * Sets and reads the opening or closing time of one valve in minutes; the flag opening picks one
 * of two matching sets of setter, countdown field, switch and timer.
 */
#include "window/valvetime.h"

#include <QString>

#include "app/logmessage.h"
#include "devices/avalve.h"
#include "plant/ticktimer.h"
#include "plant/valvedevice.h"

void setValveTime(aValve *view, bool opening, double minutes, const QString &note)
{
    ValveDevice *valve = view->valve();
    if (opening) {
        valve->setTimeToOpen(minutes);
        view->showTimeToOpenField();
    } else {
        valve->setTimeToClose(minutes);
        view->showTimeToCloseField();
    }
    // Both texts go into one arg() call, which replaces them in a single pass, so a "%2" inside a
    // valve's name would stay as it is. Six digits turn 2.5 into "2.5" and 35791.39 into
    // "35791.4".
    QString line = (opening ? QStringLiteral("Setting a time to open:: for %1 : %2")
                            : QStringLiteral("Setting a time to close:: for %1 : %2"))
                       .arg(valve->dispName, QString::number(minutes, 'g', 6));
    if (!note.isEmpty())
        line += QLatin1Char(' ') + note;
    logMessage(line);
}

double valveTimeMinutes(const aValve *view, bool opening)
{
    const ValveDevice *valve = view->valve();
    // The switch decides whether a time is set; the timer's interval is not consulted while it is
    // off.
    if (!(opening ? valve->timeToOpenOn : valve->timeToCloseOn))
        return 0;
    // The interval is in milliseconds: 90000 gives 1.5 minutes.
    return (opening ? valve->openTimer : valve->closeTimer)->interval() / 60000.0;
}
