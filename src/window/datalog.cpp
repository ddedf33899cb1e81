#include "window/datalog.h"

#include <algorithm>

#include <QDateTime>
#include <QTime>

#include "devices/amfc.h"
#include "devices/anode.h"
#include "link/decimal.h"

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
    return QStringLiteral("%1").arg(decimalValue(shown));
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
    const QString seconds =
        msecsSinceEpoch >= 0 ? secondCount : QString::number(msecsSinceEpoch / 1000);
    const QString &valveTexts = valveColumns();
    const QString &millisecond = milliseconds.at(msecsSinceEpoch - second * 1000);
    qsizetype size = seconds.size() + flows.size() + valveTexts.size() + 1 + secondStamp.size() +
                     millisecond.size() + 1;
    for (Flow &flow : flows)
        size += flowColumn(flow).size();
    // Filled in place: appending piece by piece costs more than the line's work.
    QString line(size, Qt::Uninitialized);
    QChar *out = line.data();
    const auto put = [&out](const QString &text) {
        out = std::copy(text.cbegin(), text.cend(), out);
    };
    put(seconds);
    for (const Flow &flow : std::as_const(flows)) {
        *out++ = QLatin1Char('\t');
        put(flow.column);
    }
    put(valveTexts);
    *out++ = QLatin1Char('\t');
    put(secondStamp);
    put(millisecond);
    *out = QLatin1Char('\n');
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
            flows.append(Flow{controller, shown, columnFor(shown)});
            header += QLatin1Char('\t') + node->dispName;
        }
    for (aNode *node : nodes)
        if (node->type == Valve) {
            valves.append(node);
            header += QLatin1Char('\t') + node->dispName;
        }
    valveText = QString(2 * valves.size(), QLatin1Char('\t'));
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
    secondCount = QString::number(wanted);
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
        flow.column = columnFor(shown);
        flow.shown = shown;
    }
    return flow.column;
}

QString DataLog::columnFor(const QString &shown)
{
    const auto known = flowTexts.constFind(shown);
    if (known != flowTexts.cend())
        return known.value();
    if (flowTexts.size() >= maxFlowTexts)
        flowTexts.clear();
    return flowTexts.insert(shown, flowText(shown)).value();
}

// Valves change far less often than flows: the text is only touched where
// one differs.
const QString &DataLog::valveColumns()
{
    for (qsizetype i = 0; i < valves.size(); ++i) {
        const QChar state = valves.at(i)->isOn() ? QLatin1Char('1') : QLatin1Char('0');
        if (valveText.at(2 * i + 1) != state)
            valveText[2 * i + 1] = state;
    }
    return valveText;
}
