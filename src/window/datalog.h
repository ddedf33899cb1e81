#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "app/logfile.h"
#include "window/datalogrow.h"

class Device;

// The daily data log: one line per record with the state of every controller
// and every valve. The plant is fixed once built, so its columns are worked out
// on the first record; the local date and time texts once per second.
class DataLog
{
public:
    // held: the line waits for flush(), so that lines arriving together share one write.
    void record(const QString &nodeName, const QList<Device *> &nodes, qint64 msecsSinceEpoch,
                bool held);
    void flush() { file.flush(); }

private:
    void takeColumns(const QList<Device *> &nodes);
    void takeSecond(const QString &nodeName, qint64 msecsSinceEpoch);
    const QByteArray &millisecondText(int millisecond);

    LogFile file;
    bool columnsTaken = false;
    QByteArray header;
    QList<const Device *> controllers;
    QList<const Device *> valves;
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
