#include "window/datalog.h"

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

QString flowText(const QString &shown)
{
    return QStringLiteral("%1").arg(shown.toDouble());
}

} // namespace

void DataLog::record(const QString &nodeName, const QList<aNode *> &nodes,
                     qint64 msecsSinceEpoch, bool held)
{
    if (!columnsTaken)
        takeColumns(nodes);
    takeSecond(nodeName, msecsSinceEpoch);
    QString line;
    line.reserve(24 + 12 * flows.size() + 2 * valves.size() + secondStamp.size());
    // 64-bit seconds: the same digits as a 32-bit count until 2038, and no wrap after it.
    line += QString::number(msecsSinceEpoch / 1000);
    for (Flow &flow : flows) {
        line += QLatin1Char('\t');
        line += flowColumn(flow);
    }
    for (aNode *valve : std::as_const(valves)) {
        line += QLatin1Char('\t');
        line += valve->isOn() ? QLatin1Char('1') : QLatin1Char('0');
    }
    line += QLatin1Char('\t');
    line += secondStamp;
    line += milliseconds.at(msecsSinceEpoch - second * 1000);
    line += QLatin1Char('\n');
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
    for (aNode *node : nodes)
        if (node->type == MFC) {
            auto *controller = static_cast<aMFC *>(node);
            const QString shown = controller->displayedFlowText();
            flows.append(Flow{controller, shown, flowText(shown)});
            header += QLatin1Char('\t') + node->dispName;
        }
    for (aNode *node : nodes)
        if (node->type == Valve) {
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
    if (milliseconds.isEmpty()) {
        milliseconds.reserve(1000);
        for (int ms = 0; ms < 1000; ++ms)
            milliseconds.append(QTime::fromMSecsSinceStartOfDay(ms).toString(millisecondFormat));
    }
}

const QString &DataLog::flowColumn(Flow &flow)
{
    const QString shown = flow.controller->displayedFlowText();
    if (shown != flow.shown) {
        flow.column = flowText(shown);
        flow.shown = shown;
    }
    return flow.column;
}
