/*
 * Splits a log line into time, text and kind. fromLine() looks for the separator at its fixed
 * place, has stampTime() read the digits before it, and passes the remaining text to kindOf(),
 * which tests for an operator's action first and then goes through the table of opening words. A
 * line without a valid stamp is kept whole and still gets a kind. The UTC offset of the last hour
 * seen is remembered across calls.
 */
#include "alarms/journalentry.h"

#include <QRegularExpression>
#include <QStringList>
#include <QStringView>

namespace {

const QString separator = QStringLiteral(" : ");
// Here only its length counts, 17 characters; stampTime() checks the layout by hand, so the two
// must change together.
const QString stampFormat = QStringLiteral("yyMMdd hhmmss.zzz");

struct Form
{
    // Compared as Latin-1 and case-sensitively with the beginning of the text.
    const char *start;
    JournalEntry::Kind kind;
};

// The first form a text starts with decides; the more special ones first.
const Form forms[] = {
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
    {"Log-in ", JournalEntry::Operator},
    {"Logged out [", JournalEntry::Operator},
    {"Confirmation failed ", JournalEntry::Operator},
    {"Not opening ", JournalEntry::Operator},
    {"Not sent ", JournalEntry::Operator},
    {"Valv [", JournalEntry::Operator},
    {"Skipping ", JournalEntry::Configuration},
    {"Moving the panel ", JournalEntry::Configuration},
    {"Refusing CONNECT ", JournalEntry::Configuration},
    {"Setting a ", JournalEntry::Configuration},
};

// The local time's offset from UTC at the start of an hour. Asking the
// system for each line costs it a look at the time-zone file; a long log has
// hundreds of thousands of lines, nearly all in the same few hours.
int offsetAt(const QDate &date, int hour)
{
    static QDate cachedDate;
    static int cachedHour = -1;
    static int cachedOffset = 0;
    // Lines of the same hour skip the lookup; -1 matches no hour, so the first call always makes
    // it.
    if (date != cachedDate || hour != cachedHour) {
        cachedDate = date;
        cachedHour = hour;
        cachedOffset = QDateTime(date, QTime(hour, 0)).offsetFromUtc();
    }
    return cachedOffset;
}

// "yyMMdd hhmmss.zzz", two-digit years of this century.
QDateTime stampTime(QStringView stamp)
{
    int digits[15];
    int count = 0;
    for (qsizetype i = 0; i < stamp.size(); ++i) {
        const QChar c = stamp.at(i);
        // Positions 6 and 13 hold the blank and the point; the remaining 15 of the 17 characters
        // must be digits, and anything else makes the stamp invalid.
        if (i == 6 || i == 13) {
            if (c != QLatin1Char(i == 6 ? ' ' : '.'))
                return QDateTime();
        } else if (c.isDigit() && count < 15) {
            digits[count++] = c.digitValue();
        } else {
            return QDateTime();
        }
    }
    // Indexes count digits without the blank and the point: "091530.250" fills 6 to 14, giving
    // hour 9, minute 15, second 30 and 250 milliseconds.
    const auto two = [&digits](int at) { return digits[at] * 10 + digits[at + 1]; };
    const QDate date(2000 + two(0), two(2), two(4));
    const QTime time(two(6), two(8), two(10), digits[12] * 100 + digits[13] * 10 + digits[14]);
    // Digits alone do not make a time: month 13 or hour 25 is turned down here.
    if (count != 15 || !date.isValid() || !time.isValid())
        return QDateTime();
    // A fixed offset instead of local time spares Qt the time-zone lookup for this line.
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetAt(date, time.hour()));
}

} // namespace

JournalEntry JournalEntry::fromLine(const QString &line)
{
    JournalEntry entry;
    const QString text = line.endsWith(QLatin1Char('\n')) ? line.chopped(1) : line;
    // The separator has to stand right after 17 characters; a shorter line fails the comparison
    // and its time stays invalid.
    if (QStringView(text).mid(stampFormat.size(), separator.size()) == separator)
        entry.time = stampTime(QStringView(text).left(stampFormat.size()));
    // With a valid stamp the text begins at character 20, after stamp and separator. A line whose
    // stamp fails keeps all its characters.
    entry.text = entry.time.isValid() ? text.mid(stampFormat.size() + separator.size()) : text;
    entry.kind = kindOf(entry.text);
    return entry;
}

JournalEntry::Kind JournalEntry::kindOf(const QString &text)
{
    // "Operator: WHAT", "Operator alice: WHAT", "Operator alice, confirmed by bob: WHAT".
    static const QRegularExpression actor(QStringLiteral("^Operator(?: [^:]+)?: "));
    const QRegularExpressionMatch match = actor.match(text);
    if (match.hasMatch()) {
        // What follows the name decides: "Operator alice: Ramp ..." belongs to a sequence, other
        // actions to the operator.
        const bool ramp = QStringView(text).mid(match.capturedLength()).startsWith(u"Ramp ");
        return ramp ? Sequence : Operator;
    }
    // "Stop All: timed ..." is found as a sequence, while "Stop All" followed by other words
    // matches no form and ends as Other.
    for (const Form &form : forms)
        if (text.startsWith(QLatin1String(form.start)))
            return form.kind;
    return Other;
}

QString JournalEntry::kindName(Kind kind)
{
    // In the order of the Kind enum, whose value is the index.
    static const QStringList names{QStringLiteral("alarm"),         QStringLiteral("operator"),
                                   QStringLiteral("request"),       QStringLiteral("sequence"),
                                   QStringLiteral("configuration"), QStringLiteral("other")};
    return names.value(kind);
}
