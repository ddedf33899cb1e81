#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/logfile.h"
#include "window/datalogrow.h"

class Device;

// The daily data log: one line per record with the state of every controller
// and every valve, then the value of every sensor the plant has. The plant is fixed once built, so
// its columns are worked out on the first record; the local date and time texts once per second.
class DataLog
{
public:
    // held: the line waits for flush(), so that lines arriving together share one write.
    void record(const QString &nodeName, const QList<Device *> &nodes, qint64 msecsSinceEpoch,
                bool held);
    void flush() { file.flush(); }
    // Before the first record: a column after the valves' for the sensor at
    // that position, headed "NAME [UNIT]", "nan" until it has a value.
    void addSensor(int position, const QString &name, const QString &unit);
    // False for an unknown position or the value the column holds.
    bool setSensor(int position, double value);

private:
    void takeColumns(const QList<Device *> &nodes);
    void takeSecond(const QString &nodeName, qint64 msecsSinceEpoch);
    const QByteArray &millisecondText(int millisecond);

    LogFile file;
    bool columnsTaken = false;
    QByteArray header;
    QList<const Device *> controllers;
    QList<const Device *> valves;
    QStringList sensorHeaders;
    QHash<int, qsizetype> sensorColumns;
    QList<double> sensorValues;
    DataLogRow row;
    // Qt's text for each millisecond of a second, made when first needed.
    QList<QByteArray> milliseconds;

    // The second the texts below belong to.
    bool secondTaken = false;
    qint64 second = 0;
    QString secondNodeName;
    QString secondFileName;
    QByteArray secondStamp;
};
