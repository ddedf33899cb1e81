#pragma once

#include <QString>
#include <QStringList>

// A reply swaps the request's two ends: "to>from ".
inline QString replyPrefix(const QString &request)
{
    const qsizetype arrow = request.indexOf(QLatin1Char('>'));
    const qsizetype blank = request.indexOf(QLatin1Char(' '));
    return request.mid(arrow + 1, blank - arrow - 1) + QLatin1Char('>') + request.left(arrow) +
           QLatin1Char(' ');
}

// The first line from index from on that starts with prefix, or a null string.
inline QString firstLineStarting(const QStringList &lines, qsizetype from, const QString &prefix)
{
    for (qsizetype i = from; i < lines.size(); ++i)
        if (lines.at(i).startsWith(prefix))
            return lines.at(i);
    return QString();
}
