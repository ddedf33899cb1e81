/*
 * Puts the local time with milliseconds before each message and flushes, so a reader sees it at
 * once.
 */
#include "kavixdevices/devicelog.h"

#include <cstdio>

#include <QDateTime>

void deviceLog(const QString &text)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    std::fprintf(stderr, "%s kavix-devices: %s\n", qPrintable(stamp), qPrintable(text));
    std::fflush(stderr);
}
