/*
 * Turns ALARM_PRIORITY lines into one table keyed by kind and name, and looks a priority up in
 * three steps: the line for the device, the line for "*", then the default of the kind.
 * fromLines() lowers the case of the kind but not of the name, so of() needs the kind in lower
 * case and the name spelled as in its line.
 */
#include "alarms/alarmpriorities.h"

#include <QRegularExpression>

#include "alarms/sensoralarmtext.h"

namespace {

const QString every = QStringLiteral("*");

QString unquoted(QString name)
{
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    return name;
}

QString skipping(const QString &line, const char *reason)
{
    return QStringLiteral("Skipping ALARM_PRIORITY [%1] : %2")
        .arg(line.simplified(), QLatin1String(reason));
}

bool knownKind(const QString &kind)
{
    return kind == QLatin1String("flow") || kind == QLatin1String("answer") ||
           SensorAlarmText::kinds().contains(kind);
}

} // namespace

AlarmPriorities AlarmPriorities::fromLines(const QStringList &lines, QStringList *problems)
{
    AlarmPriorities result;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &line : lines) {
        // The name may hold blanks: kind and priority are the last two items.
        QStringList items = line.simplified().split(blanks, Qt::SkipEmptyParts);
        if (items.size() < 3) {
            problems->append(skipping(line, "needs NAME KIND PRIORITY"));
            continue;
        }
        // Taken from the end: "Tank 2" hh HIGH, quotes included, gives HIGH, then hh, and leaves
        // the two parts of the name to be joined and freed of their quotes.
        const QString priorityText = items.takeLast();
        const QString kind = items.takeLast().toLower();
        const QString name = unquoted(items.join(QLatin1Char(' ')));
        // Brings HIGH, high and High to the one spelling High before the lookup. The size check
        // above makes sure that there is a first letter.
        QString capitalised = priorityText.toLower();
        capitalised[0] = capitalised.at(0).toUpper();
        AlarmTransition::Priority priority;
        if (!knownKind(kind)) {
            problems->append(skipping(
                line, "the kind is flow, answer, hh, h, l, ll, bad, supply-low or supply-empty"));
        } else if (!AlarmTransition::priorityFromName(capitalised, &priority)) {
            problems->append(skipping(line, "the priority is High, Medium or Low"));
        } else {
            result.priorities.insert(key(name, kind), priority);
        }
    }
    return result;
}

AlarmTransition::Priority AlarmPriorities::of(const QString &name, const QString &kind) const
{
    const auto own = priorities.constFind(key(name, kind));
    if (own != priorities.cend())
        return *own;
    const auto all = priorities.constFind(key(every, kind));
    if (all != priorities.cend())
        return *all;
    return byDefault(kind);
}

AlarmTransition::Priority AlarmPriorities::byDefault(const QString &kind)
{
    if (SensorAlarmText::kinds().contains(kind))
        return SensorAlarmText::byDefault(kind);
    return kind == QLatin1String("answer") ? AlarmTransition::Medium : AlarmTransition::High;
}

QString AlarmPriorities::key(const QString &name, const QString &kind)
{
    // The kinds that fromLines() lets in hold no line break, so the first one in a key ends the
    // kind, whatever blanks the name has.
    return kind + QLatin1Char('\n') + name;
}
