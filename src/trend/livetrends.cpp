/*
 * Turns device signals into time-stamped samples in bounded series and hands those out as plain
 * trend series on request. The constructor ties a device's signal to a sampling call by list
 * position, so the node lists and their series lists grow in step and must stay parallel. Valve
 * samples also advance a counter, by which controller samples notice that their cached set value
 * is stale. Sensors have no signal here; their owner pushes values under the index it was given.
 */
#include "trend/livetrends.h"

#include <QDateTime>

#include "plant/controllerdevice.h"

LiveTrends::LiveTrends(const QList<Device *> &nodes, QObject *parent)
    : QObject(parent), startMsecs(QDateTime::currentMSecsSinceEpoch())
{
    sinceStart.start();
    // Controllers, then valves, each in the order of the plant: the data log's order.
    for (Device *node : nodes) {
        if (node->type != MFC)
            continue;
        auto *controller = static_cast<ControllerDevice *>(node);
        // Taken before the appends, so it is the position the new entries get; the lambda keeps it
        // by value.
        const int index = int(controllerNodes.size());
        controllerNodes.append(controller);
        flowSeries.append(BoundedSeries(node->dispName, keptMsecs));
        setValueSeries.append(BoundedSeries(node->dispName, keptMsecs));
        shownSetValues.append(ShownSetValue());
        connect(controller, &ControllerDevice::newValue, this,
                [this, index] { sampleController(index, now()); });
    }
    for (Device *node : nodes) {
        if (node->type != Valve)
            continue;
        const int index = int(valveNodes.size());
        valveNodes.append(node);
        valveSeries.append(BoundedSeries(node->dispName, keptMsecs));
        connect(node, &Device::newStat, this, [this, index] { sampleValve(index, now()); });
    }
    // Gives the series a starting value, so that a device that never signals still has one.
    sampleAll(now());
}

qint64 LiveTrends::now() const
{
    return startMsecs + sinceStart.elapsed();
}

void LiveTrends::sampleAll(qint64 msecs)
{
    for (int i = 0; i < controllerNodes.size(); ++i)
        sampleController(i, msecs);
    for (int i = 0; i < valveNodes.size(); ++i)
        sampleValve(i, msecs);
}

void LiveTrends::sampleController(int index, qint64 msecs)
{
    ControllerDevice *controller = controllerNodes.at(index);
    flowSeries[index].add(msecs, controller->displayedFlow());
    // As the set-value field shows it. The display factor follows the gases
    // fed, which change only with a valve: flows alone need no walk upstream.
    ShownSetValue &shown = shownSetValues[index];
    // With mfcSV 50 and a factor of 2, 100 is cached and flow samples reuse it; once a valve
    // sample moves valveChanges from 4 to 5, the next controller sample multiplies anew.
    if (!shown.valid || shown.deviceValue != controller->mfcSV ||
        shown.valveChanges != valveChanges) {
        shown.display = controller->mfcSV * controller->mfcToDisp();
        shown.deviceValue = controller->mfcSV;
        shown.valveChanges = valveChanges;
        shown.valid = true;
    }
    setValueSeries[index].add(msecs, shown.display);
}

void LiveTrends::sampleValve(int index, qint64 msecs)
{
    // Counts samples, not real changes of state: a repeated state costs one needless recalculation
    // but never leaves a stale factor.
    ++valveChanges;
    valveSeries[index].add(msecs, valveNodes.at(index)->isOn() ? 1 : 0);
}

int LiveTrends::addSensor(const QString &name)
{
    sensorSeries.append(BoundedSeries(name, keptMsecs));
    return int(sensorSeries.size()) - 1;
}

void LiveTrends::sampleSensor(int index, qint64 msecs, double value)
{
    // The index must be one that addSensor returned.
    sensorSeries[index].add(msecs, value);
}

QList<TrendSeries> LiveTrends::seriesOf(const QList<BoundedSeries> &list)
{
    QList<TrendSeries> out;
    out.reserve(list.size());
    for (const BoundedSeries &series : list)
        out.append(series.series());
    return out;
}

QList<TrendSeries> LiveTrends::flows() const
{
    return seriesOf(flowSeries);
}

QList<TrendSeries> LiveTrends::setValues() const
{
    return seriesOf(setValueSeries);
}

QList<TrendSeries> LiveTrends::valves() const
{
    return seriesOf(valveSeries);
}

QList<TrendSeries> LiveTrends::sensors() const
{
    return seriesOf(sensorSeries);
}
