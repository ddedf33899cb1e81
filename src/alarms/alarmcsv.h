#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

class QIODevice;
struct AlarmTransition;
struct JournalEntry;

// Alarm transitions and journal lines as comma-separated values that
// spreadsheets read as they are, the local time (ISO 8601, milliseconds)
// first: "time,unix_seconds,source,kind,priority,state,text,who,reason" and
// "time,unix_seconds,kind,text".
class AlarmCsv
{
    Q_DECLARE_TR_FUNCTIONS(AlarmCsv)

public:
    // False, with *error, when writing fails.
    static bool writeTransitions(const QList<AlarmTransition> &steps, QIODevice &out,
                                 QString *error);
    static bool writeJournal(const QList<JournalEntry> &entries, QIODevice &out, QString *error);
    static QByteArray field(const QString &text);

private:
    static bool finish(const QByteArray &text, QIODevice &out, QString *error);
};
