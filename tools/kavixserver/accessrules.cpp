/*
 * Parses a rule file into two maps, one for sending and one for watching, each from a node to the
 * set of nodes it is granted, and answers permission queries from them. Rules can only add grants,
 * so their order in the file does not matter.
 */
#include "kavixserver/accessrules.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

const QString anyNode = QStringLiteral("*");

} // namespace

bool AccessRules::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // Set before parsing, so a load that stops at a bad line leaves the rules in force with the
    // grants read so far, instead of everything allowed.
    active = true;
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        // A rule is short; a longer line is no rule.
        const QByteArray bytes = file.readLine(4096);
        const QString line = QString::fromUtf8(bytes).section(QLatin1Char('#'), 0, 0).simplified();
        if (line.isEmpty())
            continue;
        // A piece without a newline is either the file's last line, which is fine, or the front of
        // a longer line, which must not pass as a whole rule.
        if (!bytes.endsWith('\n') && !file.atEnd()) {
            *error = QStringLiteral("%1:%2: line too long").arg(path).arg(number);
            return false;
        }
        if (!addRule(line)) {
            *error = QStringLiteral("%1:%2: not \"NODE may send to NODE[,NODE...]\" or "
                                    "\"NODE may watch NODE[,NODE...]\": %3")
                         .arg(path)
                         .arg(number)
                         .arg(line);
            return false;
        }
    }
    return true;
}

bool AccessRules::addRule(const QString &line)
{
    // Expects single spaces, which simplified() provides. "A may watch B, C" captures "A", "watch"
    // and "B, C"; the split below then separates the names.
    static const QRegularExpression rule(
        QStringLiteral("^(\\S+) may (send to|watch) (\\S+(?: ?, ?\\S+)*)$"));
    const QRegularExpressionMatch match = rule.match(line);
    if (!match.hasMatch())
        return false;
    QSet<QString> whom;
    const QStringList names = match.captured(3).split(QLatin1Char(','));
    for (const QString &name : names) {
        const QString node = name.trimmed();
        // "B,,C" yields an empty name and fails the whole line. Grants are per node, so a sub-node
        // such as "B.x" is rejected too.
        if (node.isEmpty() || node.contains(QLatin1Char('.')) || node.contains(QLatin1Char('>')))
            return false;
        whom.insert(node);
    }
    const QString who = match.captured(1);
    if (who.contains(QLatin1Char('.')) || who.contains(QLatin1Char('>')))
        return false;
    Grants &grants = match.captured(2) == QLatin1String("watch") ? watchGrants : sendGrants;
    grants[who].unite(whom);
    return true;
}

bool AccessRules::allows(const Grants &grants, const QString &who, const QString &whom)
{
    // Four grants can match: who to whom, who to "*", "*" to whom, and "*" to "*".
    for (const QString &grantee : {who, anyNode}) {
        const auto found = grants.constFind(grantee);
        if (found != grants.cend() && (found->contains(whom) || found->contains(anyNode)))
            return true;
    }
    return false;
}

bool AccessRules::maySend(const QString &fromNode, const QString &toNode) const
{
    return !active || allows(sendGrants, fromNode, toNode);
}

bool AccessRules::mayWatch(const QString &node, const QString &targetNode) const
{
    return !active || allows(watchGrants, node, targetNode);
}
