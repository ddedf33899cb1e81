/*
 * Writes alarm steps and journal entries as comma-separated rows. Each writer builds its whole
 * text in memory, header first, and finish hands it to the device in one go, so a failure is
 * reported in one place.
 */
#include "alarms/alarmcsv.h"

#include <QDateTime>
#include <QIODevice>

#include "alarms/alarmtransition.h"
#include "alarms/journalentry.h"
#include "csv/csvfield.h"

namespace {

QByteArray timeFields(const QDateTime &time)
{
    // The lone comma stands between two empty fields, so the columns behind them keep their place.
    if (!time.isValid())
        return ",";
    return time.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz")).toLatin1() + ',' +
           QByteArray::number(time.toSecsSinceEpoch());
}

} // namespace

QByteArray AlarmCsv::field(const QString &text)
{
    return CsvField::of(text);
}

bool AlarmCsv::writeTransitions(const QList<AlarmTransition> &steps, QIODevice &out, QString *error)
{
    QByteArray text = "time,unix_seconds,source,kind,priority,state,text,who,reason\n";
    for (const AlarmTransition &t : steps) {
        text += timeFields(t.time);
        // The order must match the header: these seven values follow the two time columns and make
        // nine.
        for (const QString &value : {t.source, t.kind, AlarmTransition::priorityName(t.priority),
                                     AlarmTransition::stateName(t.state), t.text, t.who, t.reason})
            text += ',' + field(value);
        text += '\n';
    }
    return finish(text, out, error);
}

bool AlarmCsv::writeJournal(const QList<JournalEntry> &entries, QIODevice &out, QString *error)
{
    QByteArray text = "time,unix_seconds,kind,text\n";
    for (const JournalEntry &entry : entries)
        text += timeFields(entry.time) + ',' + field(JournalEntry::kindName(entry.kind)) + ',' +
                field(entry.text) + '\n';
    return finish(text, out, error);
}

bool AlarmCsv::finish(const QByteArray &text, QIODevice &out, QString *error)
{
    // A short write counts as a failure too; part of the text may then already be in the device.
    if (out.write(text) == text.size())
        return true;
    *error = tr("cannot write: %1").arg(out.errorString());
    return false;
}
