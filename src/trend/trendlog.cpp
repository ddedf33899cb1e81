/*
 * Reads a whole data log into one series per column and then splits the columns into flows, valves
 * and sensors. While reading, it tracks the time span and whether a column has held nothing but 0
 * and 1. The split works from the end: sensors are taken off by their headings, then valves by
 * known names or by that 0-or-1 test, and the rest are flows.
 */
#include "trend/trendlog.h"

#include <algorithm>

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include "trend/datalogreader.h"

namespace {

// How many columns at the end are valves.
qsizetype valveColumns(const QList<TrendSeries> &columns, const QList<bool> &binary,
                       const QStringList &knownValves)
{
    // Known names count only if they match the last columns in the same order; otherwise the
    // 0-or-1 run decides. With a flow of 12.5, an idle controller at 0 and one valve, the run is 2
    // long, but the known valve name gives 1.
    qsizetype count = 0;
    if (!knownValves.isEmpty() && knownValves.size() <= columns.size()) {
        const qsizetype first = columns.size() - knownValves.size();
        bool same = true;
        for (qsizetype i = 0; i < knownValves.size(); ++i)
            same = same && columns.at(first + i).name == knownValves.at(i);
        if (same)
            return knownValves.size();
    }
    while (count < columns.size() && binary.at(columns.size() - 1 - count))
        ++count;
    return count;
}

// How many columns at the end are sensors.
qsizetype sensorColumns(const QList<TrendSeries> &columns)
{
    qsizetype count = 0;
    while (count < columns.size() &&
           TrendLog::isSensorColumn(columns.at(columns.size() - 1 - count).name))
        ++count;
    return count;
}

} // namespace

bool TrendLog::isSensorColumn(const QString &name)
{
    // Needs a blank before the bracket and a unit inside: "P1 [mbar]" matches, "P1[mbar]" and "P1
    // []" do not.
    static const QRegularExpression headed(QStringLiteral("^\\S.* \\[[^\\[\\]]+\\]$"));
    return headed.match(name).hasMatch();
}

QString TrendLog::sensorColumnName(const QString &sensor, const QString &unit)
{
    return sensor + QStringLiteral(" [") + unit + QLatin1Char(']');
}

// Starts from an empty log, so loading again leaves nothing of the earlier file.
bool TrendLog::load(const QString &logPath, const QStringList &knownValves)
{
    *this = TrendLog();
    path = logPath;
    DataLogReader reader;
    if (!reader.open(logPath)) {
        errorText = reader.errorText();
        return false;
    }
    QList<TrendSeries> columns;
    for (const QString &name : reader.names())
        columns.append(TrendSeries(name));
    QList<bool> binary(columns.size(), true);
    DataLogLine line;
    bool first = true;
    while (reader.next(line)) {
        const qint64 msecs = line.msecs();
        // Taken from the lines, not the points, because append drops repeated values; minimum and
        // maximum because the clock may have gone back.
        firstMsecs = first ? msecs : std::min(firstMsecs, msecs);
        lastMsecs = first ? msecs : std::max(lastMsecs, msecs);
        first = false;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const double value = line.values.at(i);
            binary[i] = binary.at(i) && (value == 0 || value == 1);
            columns[i].append(msecs, value);
        }
    }
    errorText = reader.errorText();
    dataLines = reader.dataLines();
    skippedLines = reader.skippedLines();
    // Sorted only after reading, as append compares with the value before it in the file; looking
    // up a value by time needs this order.
    for (TrendSeries &column : columns)
        column.sortByTime();
    // Sensors must go first, so that the valves end the list; binary is cut alike to keep matching
    // the columns.
    const qsizetype firstSensor = columns.size() - sensorColumns(columns);
    sensors = columns.sliced(firstSensor);
    columns.resize(firstSensor);
    binary.resize(firstSensor);
    const qsizetype firstValve = columns.size() - valveColumns(columns, binary, knownValves);
    flows = columns.first(firstValve);
    valves = columns.sliced(firstValve);
    // After an error partway the lines read so far stay loaded, and dataLines tells the caller so.
    return errorText.isEmpty();
}

QString TrendLog::title() const
{
    const QFileInfo file(path);
    QDate day;
    if (dataLines > 0) {
        day = QDateTime::fromMSecsSinceEpoch(firstMsecs).date();
    } else {
        // A log without lines has its day in its name: NODE-yyyyMMdd.log.
        static const QRegularExpression dated(QStringLiteral("(\\d{8})\\.log$"));
        const QRegularExpressionMatch match = dated.match(file.fileName());
        if (match.hasMatch())
            day = QDate::fromString(match.captured(1), QStringLiteral("yyyyMMdd"));
    }
    if (!day.isValid())
        return file.fileName();
    return file.fileName() + QStringLiteral(", ") + day.toString(Qt::ISODate);
}
