#include "app/logmessage.h"

#include <QString>

#include "app/messagelog.h"

namespace {

MessageLog *swapped = nullptr;

// One for the process: lines kept after a failed write wait here.
MessageLog &defaultLog()
{
    static MessageLog log;
    return log;
}

} // namespace

void logMessage(const QString &text)
{
    messageLog().write(text);
}

void logMessageLimited(const QString &kind, const QString &sender, const QString &text)
{
    messageLog().writeLimited(kind, sender, text);
}

MessageLog &messageLog()
{
    return swapped ? *swapped : defaultLog();
}

MessageLog *setMessageLog(MessageLog *log)
{
    MessageLog *before = swapped;
    swapped = log;
    return before;
}
