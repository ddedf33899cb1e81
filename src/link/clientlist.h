#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The nodes that may command the plant (KAVIX_CLIENTS). Without any such line
// every node may; queries are never restricted.
class ClientList
{
public:
    // Each entry holds node names separated by blanks.
    static ClientList fromLines(const QStringList &lines);

    bool isRestricted() const { return restricted; }
    // `sender` as it stands in a line: its sub-node does not count.
    bool mayCommand(const QString &sender) const;

private:
    bool restricted = false;
    QSet<QString> nodes;
};
