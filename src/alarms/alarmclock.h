#pragma once

#include <QDateTime>

// Where the alarm book-keeping takes its time from; tests put in their own.
class AlarmClock
{
public:
    virtual ~AlarmClock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }

    // The process's one wall clock.
    static const AlarmClock *system();
};
