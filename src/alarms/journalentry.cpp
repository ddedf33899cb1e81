#include "alarms/journalentry.h"

#include <QStringList>

namespace {

const QString separator = QStringLiteral(" : ");
const QString stampFormat = QStringLiteral("yyMMdd hhmmss.zzz");

struct Form
{
    const char *start;
    JournalEntry::Kind kind;
};

// The first form a text starts with decides; the more special ones first.
const Form forms[] = {
    {"Operator: Ramp ", JournalEntry::Sequence},
    {"Sequence ", JournalEntry::Sequence},
    {"Dose [", JournalEntry::Sequence},
    {"Waiting for the link: timed ", JournalEntry::Sequence},
    {"Stop All: timed ", JournalEntry::Sequence},
    {"Alarm", JournalEntry::Alarm},
    {"Out of service: ", JournalEntry::Alarm},
    {"In service: ", JournalEntry::Alarm},
    {"Link lost: ", JournalEntry::Alarm},
    {"Link restored: ", JournalEntry::Alarm},
    {"No answer from ", JournalEntry::Alarm},
    {"Answer again from ", JournalEntry::Alarm},
    {"Request from ", JournalEntry::Request},
    {"Refused ", JournalEntry::Request},
    {"Operator: ", JournalEntry::Operator},
    {"Not opening ", JournalEntry::Operator},
    {"Not sent ", JournalEntry::Operator},
    {"Valv [", JournalEntry::Operator},
    {"Skipping ", JournalEntry::Configuration},
    {"Moving the panel ", JournalEntry::Configuration},
    {"Refusing CONNECT ", JournalEntry::Configuration},
    {"Setting a ", JournalEntry::Configuration},
};

} // namespace

JournalEntry JournalEntry::fromLine(const QString &line)
{
    JournalEntry entry;
    const QString text = line.endsWith(QLatin1Char('\n')) ? line.chopped(1) : line;
    if (text.mid(stampFormat.size(), separator.size()) == separator) {
        // Two-digit years are of this century.
        entry.time =
            QDateTime::fromString(text.left(stampFormat.size()), stampFormat).addYears(100);
    }
    entry.text = entry.time.isValid() ? text.mid(stampFormat.size() + separator.size()) : text;
    entry.kind = kindOf(entry.text);
    return entry;
}

JournalEntry::Kind JournalEntry::kindOf(const QString &text)
{
    for (const Form &form : forms)
        if (text.startsWith(QLatin1String(form.start)))
            return form.kind;
    return Other;
}

QString JournalEntry::kindName(Kind kind)
{
    static const QStringList names{QStringLiteral("alarm"),         QStringLiteral("operator"),
                                   QStringLiteral("request"),       QStringLiteral("sequence"),
                                   QStringLiteral("configuration"), QStringLiteral("other")};
    return names.value(kind);
}
