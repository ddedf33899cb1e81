/*
 * Holds the kind words of sensor and source alarms, with the default priority and the text for
 * each. All lookups compare the exact lower-case word.
 */
#include "alarms/sensoralarmtext.h"

const QStringList &SensorAlarmText::kinds()
{
    static const QStringList words{QStringLiteral("hh"),          QStringLiteral("h"),
                                   QStringLiteral("l"),           QStringLiteral("ll"),
                                   QStringLiteral("bad"),         QStringLiteral("supply-low"),
                                   QStringLiteral("supply-empty")};
    return words;
}

AlarmTransition::Priority SensorAlarmText::byDefault(const QString &kind)
{
    if (kind == QLatin1String("h") || kind == QLatin1String("l") ||
        kind == QLatin1String("supply-low"))
        return AlarmTransition::Medium;
    // A word not listed above, even an unknown one, gets High.
    return AlarmTransition::High;
}

QString SensorAlarmText::text(const QString &kind, const QStringList &numbers)
{
    // value() gives an empty string where a number is missing, so a short list does no harm.
    const QString value = numbers.value(0);
    const QString unit = numbers.value(1);
    if (kind == QLatin1String("bad"))
        return QStringLiteral("bad: reads %1").arg(value);
    if (kind == QLatin1String("supply-low"))
        return QStringLiteral("supply low: %1 %").arg(value);
    QString text;
    if (kind == QLatin1String("supply-empty"))
        text = QStringLiteral("supply empty: %1 %2");
    else if (kind == QLatin1String("hh") || kind == QLatin1String("h"))
        text = QStringLiteral("above %3: %1 %2");
    else
        text = QStringLiteral("below %3: %1 %2");
    // "hh" with "8.2" and "bar" becomes "above HH: 8.2 bar". Without a unit a blank would remain
    // at the end, which trimmed() removes.
    return text.arg(value, unit, kind.toUpper()).trimmed();
}
