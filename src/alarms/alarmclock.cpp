/*
 * Holds the default clock, built at the first call and shared by its callers.
 */
#include "alarms/alarmclock.h"

const AlarmClock *AlarmClock::system()
{
    static const AlarmClock clock;
    return &clock;
}
