#include "app/logmessage.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTextStream>

void logMessage(const QString &text)
{
    QFile file(QStringLiteral("log.log"));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd hhmmss.zzz"))
        << QStringLiteral(" : ") << text << QStringLiteral("\n");
}
