#include "app/logmessage.h"

#include <QDateTime>
#include <QString>

#include "app/logfile.h"

void logMessage(const QString &text)
{
    // One for the process: lines kept after a failed write wait here.
    static LogFile messageLog;
    messageLog.append(QStringLiteral("log.log"),
                      QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd hhmmss.zzz")) +
                          QStringLiteral(" : ") + text + QStringLiteral("\n"));
}
