/*
 * Writes time-stamped lines to stderr, flushing each, and shortens raw input for them.
 */
#include "kavixserver/serverlog.h"

#include <cstdio>

#include <QByteArray>
#include <QDateTime>
#include <QString>

void serverLog(const QString &text)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    std::fprintf(stderr, "%s kavix-server: %s\n", qPrintable(stamp), qPrintable(text));
    std::fflush(stderr);
}

QString logExcerpt(const QByteArray &line)
{
    const qsizetype shown = 80;
    // The cut counts bytes before decoding, so it can split a multi-byte character, which then
    // shows as a replacement character.
    QString text = QString::fromUtf8(line.left(shown)).simplified();
    if (line.size() > shown)
        text += QStringLiteral("...");
    return text;
}
