#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// One data-log line kept as bytes: seconds, the controllers' flows, the
// valves' states, the sensors' values (when the plant has any) and the stamp,
// tab-separated. A record changes one device,
// so only the columns whose value changed are written again, in place, and
// each column's text is made once per value.
class DataLogRow
{
public:
    DataLogRow() = default;
    DataLogRow(const QList<double> &flows, const QList<bool> &valves,
               const QList<double> &sensors = {});

    void setSeconds(qint64 seconds);
    void setFlow(qsizetype index, double shown);
    void setValve(qsizetype index, bool on);
    // Written as a flow is.
    void setSensor(qsizetype index, double value);
    // The stamp of the line's millisecond, in two parts: the one that
    // changes once a second and the one of the millisecond.
    void setStamp(QByteArrayView secondPart, QByteArrayView millisecondPart);

    // The whole line, line feed included.
    const QByteArray &line() const { return text; }

    // What Qt writes for a flow ("%1" with the number).
    static QByteArray flowText(double shown);

private:
    void splice(qsizetype column, QByteArrayView replacement);

    QByteArray text;
    // Where each column's text starts: the seconds, every flow, every valve,
    // every sensor, then the stamp, which runs to the line feed.
    QList<qsizetype> starts;
    QList<double> flows;
    qsizetype valveCount = 0;
    QList<double> sensors;
    qint64 seconds = 0;
};
