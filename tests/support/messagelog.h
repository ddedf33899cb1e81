#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

// The lines of the message log in the working directory that contain word
// (every line when word is empty), without their time stamps.
inline QStringList messageLogLines(const QString &word = QString())
{
    QFile file(QStringLiteral("log.log"));
    QStringList lines;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        lines = QString::fromUtf8(file.readAll())
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                    .filter(word);
    for (QString &line : lines)
        line = line.section(QStringLiteral(" : "), 1);
    return lines;
}
