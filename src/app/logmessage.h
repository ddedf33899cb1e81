#pragma once

class MessageLog;
class QString;

// Appends one time-stamped line to the message log, "log.log" in the
// working directory unless another MessageLog was set.
void logMessage(const QString &text);

// As logMessage(), for lines another node can make the panel write (its
// requests, its refused commands): at most one a second for each kind and
// sender, then a line with the count of those held back. `sender` is the
// node, not its sub-node, which the node chooses freely.
void logMessageLimited(const QString &kind, const QString &sender, const QString &text);

// The log lines go to now.
MessageLog &messageLog();
// Lines go to `log` from now on (nullptr: the default again); returns the one before.
MessageLog *setMessageLog(MessageLog *log);
