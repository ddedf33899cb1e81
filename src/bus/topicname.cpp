/*
 * Replaces "/", "+" and "#" with "_", so "a/b" and "a_b" give the same level.
 */
#include "bus/topicname.h"

#include <QString>

QString topicName(const QString &name)
{
    QString level = name;
    for (QChar &c : level) {
        if (c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#'))
            c = QLatin1Char('_');
    }
    return level.isEmpty() ? QStringLiteral("_") : level;
}
