/*
 * Splits a routed line at its first '>' and its first blank into names, nodes, body and command,
 * leaving `valid` false when a name or node is absent.
 */
#include "kavixserver/routeheader.h"

#include <QByteArray>

namespace {

QString nodePart(const QString &name)
{
    return name.section(QLatin1Char('.'), 0, 0);
}

} // namespace

RouteHeader RouteHeader::parse(const QByteArray &line)
{
    RouteHeader header;
    const QString text = QString::fromUtf8(line.simplified());
    const qsizetype gt = text.indexOf(QLatin1Char('>'));
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // Refuses a missing '>' or blank and an empty sender or receiver: "a> x" has gt 1 and blank 2,
    // and 2 <= 2.
    if (gt <= 0 || blank <= gt + 1)
        return header;
    header.from = text.left(gt);
    header.fromNode = nodePart(header.from);
    header.to = text.mid(gt + 1, blank - gt - 1);
    header.toNode = nodePart(header.to);
    header.body = text.mid(blank + 1);
    header.cmd = header.body.section(QLatin1Char(' '), 0, 0);
    header.firstParam = header.body.section(QLatin1Char(' '), 1, 1);
    header.valid = !header.fromNode.isEmpty() && !header.toNode.isEmpty();
    return header;
}
