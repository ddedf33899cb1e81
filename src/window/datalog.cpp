#include "window/datalog.h"

#include <cstring>

#include <QDateTime>
#include <QTime>

#include "devices/amfc.h"
#include "devices/anode.h"

namespace {

// The stamp up to its milliseconds, which Qt writes for "zz" and which follow.
const QString secondFormat = QStringLiteral("# yy/MM/dd hh.mm.ss.");
const QString millisecondFormat = QStringLiteral("zz");

qint64 secondOf(qint64 msecsSinceEpoch)
{
    return msecsSinceEpoch >= 0 ? msecsSinceEpoch / 1000 : -((999 - msecsSinceEpoch) / 1000);
}

bool sameBits(double a, double b)
{
    // A NaN never equals itself, yet its text stays the same.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

void DataLog::record(const QString &nodeName, const QList<aNode *> &nodes, qint64 msecsSinceEpoch,
                     bool held)
{
    if (!columnsTaken)
        takeColumns(nodes);
    takeSecond(nodeName, msecsSinceEpoch);
    // 64-bit seconds: the same digits as a 32-bit count until 2038, and no wrap after it.
    // Before 1970 the count is cut toward zero, not down to the second taken.
    QString line = QString::number(msecsSinceEpoch >= 0 ? second : msecsSinceEpoch / 1000);
    line.reserve(line.size() + 16 * flows.size() + 2 * valves.size() + secondStamp.size() + 8);
    for (Flow &flow : flows) {
        const double shown = flow.controller->displayedFlow();
        if (!sameBits(shown, flow.shown)) {
            flow.shown = shown;
            flow.column = columnFor(shown);
        }
        line += QLatin1Char('\t') + flow.column;
    }
    for (const aNode *valve : std::as_const(valves))
        line += valve->isOn() ? QLatin1String("\t1") : QLatin1String("\t0");
    line += QLatin1Char('\t') + secondStamp +
            QTime::fromMSecsSinceStartOfDay(int(msecsSinceEpoch - second * 1000))
                .toString(millisecondFormat) +
            QLatin1Char('\n');
    if (held)
        file.keep(secondFileName, line, header);
    else
        file.append(secondFileName, line, header);
}

// Controllers first, then valves, each in the order of nodes: the column order
// of header and data lines.
void DataLog::takeColumns(const QList<aNode *> &nodes)
{
    header = QStringLiteral("#Time");
    for (const aNode *node : nodes)
        if (const aMFC *controller = node->asMfc()) {
            const double shown = controller->displayedFlow();
            flows.append(Flow{controller, shown, columnFor(shown)});
            header += QLatin1Char('\t') + node->dispName;
        }
    for (const aNode *node : nodes)
        if (node->asValve()) {
            valves.append(node);
            header += QLatin1Char('\t') + node->dispName;
        }
    header += QLatin1Char('\n');
    columnsTaken = true;
}

// Time zones move by whole seconds, so every millisecond of a second has the
// same local date and time of day.
void DataLog::takeSecond(const QString &nodeName, qint64 msecsSinceEpoch)
{
    const qint64 wanted = secondOf(msecsSinceEpoch);
    if (secondTaken && wanted == second && nodeName == secondNodeName)
        return;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(wanted * 1000);
    secondFileName = nodeName + QLatin1Char('-') +
                     local.date().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
    secondStamp = local.toString(secondFormat);
    secondNodeName = nodeName;
    second = wanted;
    secondTaken = true;
}

QString DataLog::columnFor(double shown)
{
    return QStringLiteral("%1").arg(shown);
}
