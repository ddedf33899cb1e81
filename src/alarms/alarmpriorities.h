#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "alarms/alarmtransition.h"

// The priority of each device's alarms: no link and abnormal flow are High,
// no answer is Medium, unless an "ALARM_PRIORITY NAME KIND PRIORITY" line
// says otherwise for a device or, with "*", for every device. A line for the
// device wins over "*"; of two lines for the same, the later one.
class AlarmPriorities
{
public:
    // `lines` are the rests of the "ALARM_PRIORITY" lines in reading order;
    // each line that cannot be used adds a message-log line to *problems.
    static AlarmPriorities fromLines(const QStringList &lines, QStringList *problems);

    AlarmTransition::Priority of(const QString &name, const QString &kind) const;

private:
    static AlarmTransition::Priority byDefault(const QString &kind);
    static QString key(const QString &name, const QString &kind);

    QHash<QString, AlarmTransition::Priority> priorities;
};
