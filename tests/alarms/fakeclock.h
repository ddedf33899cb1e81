#pragma once

#include "alarms/alarmclock.h"

// Time that moves only when a test says so.
class FakeClock : public AlarmClock
{
public:
    QDateTime now() const override { return time; }
    void advanceSecs(qint64 seconds) { time = time.addSecs(seconds); }

    QDateTime time{QDate(2026, 3, 1), QTime(8, 0)};
};
