#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "app/logfile.h"

class aMFC;
class aNode;

// The daily data log: one line per record with the state of every controller
// and every valve. The plant is fixed once built, so its columns are worked out
// on the first record; the local-time texts are worked out once per second.
class DataLog
{
public:
    // held: the line waits for flush(), so that lines arriving together share one write.
    void record(const QString &nodeName, const QList<aNode *> &nodes, qint64 msecsSinceEpoch,
                bool held);
    void flush() { file.flush(); }

private:
    struct Flow
    {
        aMFC *controller = nullptr;
        QString shown;
        QString column;
    };

    void takeColumns(const QList<aNode *> &nodes);
    void takeSecond(const QString &nodeName, qint64 msecsSinceEpoch);
    const QString &flowColumn(Flow &flow);
    QString columnFor(const QString &shown);
    const QString &valveColumns();

    LogFile file;
    bool columnsTaken = false;
    QString header;
    QList<Flow> flows;
    QList<aNode *> valves;
    // Column texts by shown flow. A flow is shown with one decimal, so a
    // controller shows few distinct texts; the bound only guards the memory.
    static constexpr qsizetype maxFlowTexts = 4096;
    QHash<QString, QString> flowTexts;
    // "\t1" or "\t0" for every valve, as last recorded.
    QString valveText;

    // The second the texts below belong to.
    bool secondTaken = false;
    qint64 second = 0;
    QString secondNodeName;
    QString secondFileName;
    QString secondStamp;
    QString secondCount;
    // Qt's text for the milliseconds, by their value.
    QList<QString> milliseconds;
};
