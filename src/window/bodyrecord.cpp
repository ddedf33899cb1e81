// The daily data log.
#include "window/body.h"

#include <QDate>
#include <QDateTime>

#include "devices/amfc.h"
#include "devices/anode.h"
#include "link/kavix.h"

namespace {

// Controllers first, then valves: the column order of header and data lines.
template <typename Column> QString columns(const QList<aNode *> &nodes, Column column)
{
    QString text;
    for (const int kind : {MFC, Valve})
        for (aNode *node : nodes)
            if (node->type == kind)
                text += QLatin1Char('\t') + column(node);
    return text;
}

} // namespace

void Body::record()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString fileName = kavix->nodeName + QLatin1Char('-') +
                             now.date().toString(QStringLiteral("yyyyMMdd")) +
                             QStringLiteral(".log");
    // The plant never changes once built, and neither do the column names.
    if (dataLogHeader.isEmpty())
        dataLogHeader = QStringLiteral("#Time") +
                        columns(nodes, [](aNode *n) { return n->dispName; }) +
                        QStringLiteral("\n");
    // 64-bit seconds: the same digits as a 32-bit count until 2038, and no wrap after it.
    const QString line =
        QString::number(now.toMSecsSinceEpoch() / 1000) + columns(nodes, [](aNode *n) {
            return n->type == MFC
                       ? QStringLiteral("%1").arg(static_cast<aMFC *>(n)->displayedFlow())
                       : QString(n->isOn() ? QStringLiteral("1") : QStringLiteral("0"));
        });
    dataLog.append(fileName,
                   line + QLatin1Char('\t') +
                       now.toString(QStringLiteral("# yy/MM/dd hh.mm.ss.zz")) +
                       QStringLiteral("\n"),
                   dataLogHeader);
}
