#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// One line of the message log ("yyMMdd hhmmss.zzz : TEXT") and the kind of
// step it records, told by the forms of its text.
struct JournalEntry
{
    enum Kind { Alarm, Operator, Request, Sequence, Configuration, Other };

    // Invalid for a line without the time stamp; its text is then the line.
    QDateTime time;
    Kind kind = Other;
    QString text;

    static JournalEntry fromLine(const QString &line);
    static Kind kindOf(const QString &text);
    // "alarm", "operator", ... as the CSV files write them.
    static QString kindName(Kind kind);
};

Q_DECLARE_METATYPE(JournalEntry)
