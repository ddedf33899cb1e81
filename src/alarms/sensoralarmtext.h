#pragma once

#include <QString>
#include <QStringList>

#include "alarms/alarmtransition.h"

// The alarms of sensors and sources beside the devices' own: the kind words
// that ALARM_PRIORITY, the history and the list share, their priorities by
// default, and the journal's text of each.
class SensorAlarmText
{
public:
    // "hh", "h", "l", "ll", "bad", "supply-low", "supply-empty".
    static const QStringList &kinds();
    // HH, LL, bad and empty High; H, L and low Medium.
    static AlarmTransition::Priority byDefault(const QString &kind);
    // A sensor's value and unit, a source's fill in percent, or its pressure and unit.
    static QString text(const QString &kind, const QStringList &numbers);
};
