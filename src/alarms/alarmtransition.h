#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// One step in the life of an alarm, as the history keeps it. A listed alarm
// is described by its last ISA step: raised (active, unacknowledged),
// acknowledged (active, acknowledged) or cleared (cleared, unacknowledged).
struct AlarmTransition
{
    enum Priority { High, Medium, Low };
    enum State { Raised, Cleared, Acknowledged, Shelved, Unshelved, Suppressed, Unsuppressed };

    QDateTime time;
    QString source;
    // "flow", "answer" or "link".
    QString kind;
    Priority priority = High;
    State state = Raised;
    QString text;
    QString who;
    QString reason;

    bool sameAlarm(const AlarmTransition &other) const
    {
        return source == other.source && kind == other.kind;
    }

    // The words of the history, the CSV files and the router's answers.
    static QString priorityName(Priority priority);
    static bool priorityFromName(const QString &name, Priority *priority);
    static QString stateName(State state);
    static bool stateFromName(const QString &name, State *state);
};

Q_DECLARE_METATYPE(AlarmTransition)
