#include "window/datalog.h"

#include <QDateTime>
#include <QTime>
#include <QtNumeric>

#include "devices/devicekind.h"
#include "plant/device.h"
#include "trend/trendlog.h"

namespace {

// The stamp up to its milliseconds, which Qt writes for "zz" and which follow.
const QString secondFormat = QStringLiteral("# yy/MM/dd hh.mm.ss.");
const QString millisecondFormat = QStringLiteral("zz");

qint64 secondOf(qint64 msecsSinceEpoch)
{
    return msecsSinceEpoch >= 0 ? msecsSinceEpoch / 1000 : -((999 - msecsSinceEpoch) / 1000);
}

} // namespace

void DataLog::record(const QString &nodeName, const QList<Device *> &nodes, qint64 msecsSinceEpoch,
                     bool held)
{
    if (!columnsTaken)
        takeColumns(nodes);
    takeSecond(nodeName, msecsSinceEpoch);
    // 64-bit seconds: the same digits as a 32-bit count until 2038, and no wrap after it.
    // Before 1970 the count is cut toward zero, not down to the second taken.
    row.setSeconds(msecsSinceEpoch >= 0 ? second : msecsSinceEpoch / 1000);
    for (qsizetype i = 0; i < controllers.size(); ++i)
        row.setFlow(i, controllers.at(i)->displayedFlow());
    for (qsizetype i = 0; i < valves.size(); ++i)
        row.setValve(i, valves.at(i)->isOn());
    row.setStamp(secondStamp, millisecondText(int(msecsSinceEpoch - second * 1000)));
    if (held)
        file.keepUtf8(secondFileName, row.line(), header);
    else
        file.appendUtf8(secondFileName, row.line(), header);
}

void DataLog::addSensor(int position, const QString &name, const QString &unit)
{
    if (columnsTaken || sensorColumns.contains(position))
        return;
    sensorColumns.insert(position, sensorHeaders.size());
    sensorHeaders.append(TrendLog::sensorColumnName(name, unit));
    sensorValues.append(qQNaN());
}

bool DataLog::setSensor(int position, double value)
{
    const auto column = sensorColumns.constFind(position);
    if (column == sensorColumns.cend() || sensorValues.at(*column) == value)
        return false;
    sensorValues[*column] = value;
    if (columnsTaken)
        row.setSensor(*column, value);
    return true;
}

// Controllers first, then valves, each in the order of nodes: the column order
// of header and data lines.
void DataLog::takeColumns(const QList<Device *> &nodes)
{
    QString text = QStringLiteral("#Time");
    QList<double> flows;
    QList<bool> states;
    for (const Device *node : nodes)
        if (DeviceKind::of(node->type).logColumn == DeviceKind::FlowColumn) {
            controllers.append(node);
            flows.append(node->displayedFlow());
            text += QLatin1Char('\t') + node->dispName;
        }
    for (const Device *node : nodes)
        if (DeviceKind::of(node->type).logColumn == DeviceKind::StateColumn) {
            valves.append(node);
            states.append(node->isOn());
            text += QLatin1Char('\t') + node->dispName;
        }
    for (const QString &sensor : sensorHeaders)
        text += QLatin1Char('\t') + sensor;
    text += QLatin1Char('\n');
    header = text.toUtf8();
    row = DataLogRow(flows, states, sensorValues);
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
    secondStamp = local.toString(secondFormat).toUtf8();
    secondNodeName = nodeName;
    second = wanted;
    secondTaken = true;
}

const QByteArray &DataLog::millisecondText(int millisecond)
{
    if (milliseconds.isEmpty())
        milliseconds.resize(1000);
    QByteArray &text = milliseconds[millisecond];
    if (text.isEmpty())
        text = QTime::fromMSecsSinceStartOfDay(millisecond).toString(millisecondFormat).toUtf8();
    return text;
}
