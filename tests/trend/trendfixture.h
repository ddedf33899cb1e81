#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

// Data-log text as the panel writes it, the stamp formatted by Qt itself.
inline QByteArray dataLine(qint64 msecs, const QStringList &columns)
{
    QString line = QString::number(msecs / 1000);
    for (const QString &column : columns)
        line += QLatin1Char('\t') + column;
    line +=
        QLatin1Char('\t') +
        QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("# yy/MM/dd hh.mm.ss.zz")) +
        QLatin1Char('\n');
    return line.toUtf8();
}

inline QByteArray headerLine(const QStringList &names)
{
    return (QStringList{QStringLiteral("#Time")} + names).join(QLatin1Char('\t')).toUtf8() + '\n';
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Noon of a fixed day, local time: away from any change of the clock.
inline qint64 noon()
{
    return QDateTime(QDate(2026, 12, 31), QTime(12, 0)).toMSecsSinceEpoch();
}
