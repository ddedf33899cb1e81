#pragma once

#include <QList>
#include <QString>

struct AlarmTransition;

// The router's answers about alarms, as the queries of the plant answer:
// "@GetAlarms N" then "[SOURCE,PRIORITY,STATE,TEXT]" for each listed alarm,
// separated by single blanks; "AckAlarm SOURCE" gets "Ok:" or
// "Er:no alarm [SOURCE]".
class AlarmAnswers
{
public:
    // Each alarm as its last ISA step: raised, acknowledged or cleared.
    static QString getAlarms(const QList<AlarmTransition> &listed);
    static QString ackAlarm(bool acknowledged, const QString &source);
    // "active", "acknowledged" or "cleared".
    static QString stateWord(const AlarmTransition &alarm);
};
