/*
 * Stamps each text with the local time, escapes its control characters and sends the result to the
 * file and to the signal. Limited lines pass through the limiter, which calls back into write()
 * for its counts too.
 */
#include "app/messagelog.h"

#include <QDateTime>

#include "app/logratelimiter.h"

MessageLog::MessageLog(const QString &fileName, QObject *parent)
    : QObject(parent), fileName(fileName)
{
    file.setRotation(defaultMaxBytes, defaultKeep);
    setRateInterval(1000);
}

// The limiter's last counts still go to the file.
MessageLog::~MessageLog()
{
    // QObject would delete this child only after the file member is gone, too late for the write()
    // calls the limiter makes as it ends.
    delete limiter;
}

void MessageLog::setRotation(qint64 maxBytes, int keep)
{
    file.setRotation(maxBytes, keep);
}

void MessageLog::setRateInterval(int intervalMs)
{
    // The old limiter writes its outstanding counts here; the new one knows no senders, so each
    // may write at once again.
    delete limiter;
    limiter = new LogRateLimiter([this](const QString &text) { write(text); }, intervalMs, this);
}

void MessageLog::write(const QString &text)
{
    const QString line =
        QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd hhmmss.zzz")) +
        QStringLiteral(" : ") + escapeControls(text);
    if (!fileName.isEmpty())
        file.append(fileName, line + QLatin1Char('\n'));
    emit lineWritten(line);
}

void MessageLog::writeLimited(const QString &kind, const QString &sender, const QString &text)
{
    limiter->log(kind, sender, text);
}

QString MessageLog::escapeControls(const QString &text)
{
    const auto isControl = [](char16_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); };
    qsizetype first = 0;
    while (first < text.size() && !isControl(text.at(first).unicode()))
        ++first;
    if (first == text.size())
        return text;
    QString escaped = text.left(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (isControl(c))
            escaped += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        else
            escaped += text.at(i);
    }
    return escaped;
}
