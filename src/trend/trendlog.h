#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "trend/trendseries.h"

// A whole data log, loaded for drawing. Its header names the devices but not
// their kinds: controllers come first, valves last, and a valve only ever
// holds 0 or 1, so the valves are the longest run of such columns at the end
// unless the caller knows the plant's valves. Sensors, when the plant has
// any, follow the valves, each headed "NAME [UNIT]".
class TrendLog
{
public:
    // Whether a header column is a sensor's: "NAME [UNIT]".
    static bool isSensorColumn(const QString &name);
    static QString sensorColumnName(const QString &sensor, const QString &unit);

    // False, with errorText, when the file cannot be read or is no data log.
    bool load(const QString &path, const QStringList &knownValves = QStringList());
    // The log's file name and its day, as a picture of it is titled.
    QString title() const;

    QString path;
    QString errorText;
    QList<TrendSeries> flows;
    QList<TrendSeries> valves;
    QList<TrendSeries> sensors;
    qint64 firstMsecs = 0;
    qint64 lastMsecs = 0;
    qint64 dataLines = 0;
    qint64 skippedLines = 0;
};
