#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// Who may send lines to whom, and watch whose events: the --acl file, one
// rule a line, "NODE may send to NODE[,NODE...]" or "NODE may watch
// NODE[,NODE...]", "*" for any node, "#" starting a comment. Without rules
// (no file) everything is allowed; with them, only what a rule names.
class AccessRules
{
public:
    // False with the reason (file, line) when the file is unreadable or a line is no rule.
    bool load(const QString &path, QString *error);
    bool isActive() const { return active; }
    bool maySend(const QString &fromNode, const QString &toNode) const;
    bool mayWatch(const QString &node, const QString &targetNode) const;

private:
    using Grants = QHash<QString, QSet<QString>>;

    static bool allows(const Grants &grants, const QString &who, const QString &whom);
    bool addRule(const QString &line);

    bool active = false;
    Grants sendGrants;
    Grants watchGrants;
};
