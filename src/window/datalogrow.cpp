/*
 * Builds a tab-separated log line once and then patches it in place. The constructor writes each
 * column and notes in starts where its text begins; the setters use those offsets, and splice()
 * shifts the later ones when a text changes length. Indexes are not checked here, and a
 * default-made row has no columns to set.
 */
#include "window/datalogrow.h"

#include <cstring>

#include <QString>

namespace {

// Comparing bits also tells 0.0 from -0.0.
bool sameBits(double a, double b)
{
    // A NaN never equals itself, yet its text stays the same.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

DataLogRow::DataLogRow(const QList<double> &flows, const QList<bool> &valves,
                       const QList<double> &sensors)
    : flows(flows), valveCount(valves.size()), sensors(sensors)
{
    // The two extra entries are the seconds and the stamp.
    starts.reserve(flows.size() + valves.size() + sensors.size() + 2);
    starts.append(0);
    text = QByteArray::number(seconds);
    for (const double flow : flows) {
        text += '\t';
        starts.append(text.size());
        text += flowText(flow);
    }
    for (const bool on : valves) {
        text += '\t';
        starts.append(text.size());
        text += on ? '1' : '0';
    }
    for (const double value : sensors) {
        text += '\t';
        starts.append(text.size());
        text += flowText(value);
    }
    text += '\t';
    starts.append(text.size());
    text += '\n';
}

void DataLogRow::setSeconds(qint64 wanted)
{
    if (wanted == seconds)
        return;
    seconds = wanted;
    splice(0, QByteArray::number(wanted));
}

void DataLogRow::setFlow(qsizetype index, double shown)
{
    double &kept = flows[index];
    if (sameBits(kept, shown))
        return;
    kept = shown;
    splice(1 + index, flowText(shown));
}

void DataLogRow::setValve(qsizetype index, bool on)
{
    // One character wide, whatever the state.
    text[starts.at(1 + flows.size() + index)] = on ? '1' : '0';
}

void DataLogRow::setSensor(qsizetype index, double value)
{
    double &kept = sensors[index];
    if (sameBits(kept, value))
        return;
    kept = value;
    splice(1 + flows.size() + valveCount + index, flowText(value));
}

// The stamp is the last column, so its length may change without moving any start.
void DataLogRow::setStamp(QByteArrayView secondPart, QByteArrayView millisecondPart)
{
    text.truncate(starts.last());
    text += secondPart;
    text += millisecondPart;
    text += '\n';
}

QByteArray DataLogRow::flowText(double shown)
{
    return QStringLiteral("%1").arg(shown).toUtf8();
}

// The column's text ends at the tab before the next column's start.
void DataLogRow::splice(qsizetype column, QByteArrayView replacement)
{
    // With starts 0, 2, 6, 8, putting "12.25" over "1.5" in column 1 replaces 6 - 1 - 2 = 3 bytes
    // at 2; the later starts become 8 and 10.
    const qsizetype start = starts.at(column);
    const qsizetype length = starts.at(column + 1) - 1 - start;
    text.replace(start, length, replacement);
    const qsizetype moved = replacement.size() - length;
    if (moved == 0)
        return;
    for (qsizetype k = column + 1; k < starts.size(); ++k)
        starts[k] += moved;
}
