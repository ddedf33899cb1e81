#pragma once

class QByteArray;
class QString;

// One line to stderr. Callers must never pass key values.
void serverLog(const QString &text);

// A line's start, short enough for a log line.
QString logExcerpt(const QByteArray &line);
