#pragma once

#include <QList>
#include <QString>

#include "app/logfile.h"

class aMFC;
class aNode;

// The daily data log: one line per record with the state of every controller
// and every valve. The plant is fixed once built, so its columns are worked out
// on the first record; the local date and time texts once per second.
class DataLog
{
public:
    // held: the line waits for flush(), so that lines arriving together share one write.
    void record(const QString &nodeName, const QList<aNode *> &nodes, qint64 msecsSinceEpoch,
                bool held);
    void flush() { file.flush(); }

private:
    // A controller's column, kept until its shown flow changes: a record
    // follows every reported flow, and in a large plant most columns are
    // those of controllers that did not change.
    struct Flow
    {
        const aMFC *controller = nullptr;
        double shown = 0;
        QString column;
    };

    void takeColumns(const QList<aNode *> &nodes);
    void takeSecond(const QString &nodeName, qint64 msecsSinceEpoch);
    static QString columnFor(double shown);

    LogFile file;
    bool columnsTaken = false;
    QString header;
    QList<Flow> flows;
    QList<const aNode *> valves;

    // The second the texts below belong to.
    bool secondTaken = false;
    qint64 second = 0;
    QString secondNodeName;
    QString secondFileName;
    QString secondStamp;
};
