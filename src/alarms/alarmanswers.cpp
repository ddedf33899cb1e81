/*
 * Turns alarms and the result of an acknowledgement into answer text.
 */
#include "alarms/alarmanswers.h"

#include "alarms/alarmtransition.h"

QString AlarmAnswers::getAlarms(const QList<AlarmTransition> &listed)
{
    // An empty list gives just "@GetAlarms 0".
    QString answer = QStringLiteral("@GetAlarms %1").arg(listed.size());
    // Each item brings its own leading blank, so none trails. The four values are filled in
    // together, so a "%1" inside an alarm's text stays as it is.
    for (const AlarmTransition &alarm : listed)
        answer += QStringLiteral(" [%1,%2,%3,%4]")
                      .arg(alarm.source, AlarmTransition::priorityName(alarm.priority),
                           stateWord(alarm), alarm.text);
    return answer;
}

QString AlarmAnswers::ackAlarm(bool acknowledged, const QString &source)
{
    return acknowledged ? QStringLiteral("Ok:") : QStringLiteral("Er:no alarm [%1]").arg(source);
}

QString AlarmAnswers::stateWord(const AlarmTransition &alarm)
{
    switch (alarm.state) {
    case AlarmTransition::Acknowledged:
        return QStringLiteral("acknowledged");
    case AlarmTransition::Cleared:
        return QStringLiteral("cleared");
    // Any other state, raised included, counts as active.
    default:
        return QStringLiteral("active");
    }
}
