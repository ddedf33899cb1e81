/*
 * Translates priorities and states into words and back, using the enum value as the index into a
 * list of names. The order of each list must therefore match its enum; a value inserted in one
 * place only would shift the words after it.
 */
#include "alarms/alarmtransition.h"

#include <QStringList>

namespace {

const QStringList &priorityNames()
{
    static const QStringList names{QStringLiteral("High"), QStringLiteral("Medium"),
                                   QStringLiteral("Low")};
    return names;
}

const QStringList &stateNames()
{
    static const QStringList names{QStringLiteral("raised"),       QStringLiteral("cleared"),
                                   QStringLiteral("acknowledged"), QStringLiteral("shelved"),
                                   QStringLiteral("unshelved"),    QStringLiteral("suppressed"),
                                   QStringLiteral("unsuppressed")};
    return names;
}

} // namespace

QString AlarmTransition::priorityName(Priority priority)
{
    // value() gives an empty string for a number outside the list.
    return priorityNames().value(priority);
}

bool AlarmTransition::priorityFromName(const QString &name, Priority *priority)
{
    const auto index = priorityNames().indexOf(name);
    // The comparison is exact, case included; for an unknown word *priority keeps what it held.
    if (index < 0)
        return false;
    *priority = static_cast<Priority>(index);
    return true;
}

QString AlarmTransition::stateName(State state)
{
    return stateNames().value(state);
}

bool AlarmTransition::stateFromName(const QString &name, State *state)
{
    const auto index = stateNames().indexOf(name);
    // As with priorities, *state is written only when the word is found.
    if (index < 0)
        return false;
    *state = static_cast<State>(index);
    return true;
}
