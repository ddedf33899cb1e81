/*
 * Turns plant, alarm and link signals and message log lines into values for the bridge. Alarms,
 * the link and journal lines go over at once; device changes only mark the device, and a
 * zero-interval timer then publishes each marked device once, followed by the channels if a flow
 * or an on/off change asked for them. The lists answered, changedAt and pending are indexed by
 * device number and sized in the constructor, so the plant has to know its devices before the feed
 * is made.
 */
#include "bus/plant/plantbusfeed.h"

#include <utility>

#include <QDateTime>
#include <QTimer>

#include "alarms/sensoralarmtext.h"
#include "app/messagelog.h"
#include "bus/busbridge.h"
#include "plant/plant.h"

namespace {

BusAlarmState alarmState(int state)
{
    switch (state) {
    case AlarmChange::ActiveUnacknowledged:
        return BusAlarmState::ActiveUnacknowledged;
    case AlarmChange::ActiveAcknowledged:
        return BusAlarmState::ActiveAcknowledged;
    case AlarmChange::ClearedUnacknowledged:
        return BusAlarmState::ClearedUnacknowledged;
    default:
        return BusAlarmState::Normal;
    }
}

// "hh", "supply-low", ...: the kinds after NoLink are a sensor's or a source's.
QString sensorKind(AlarmChange::Kind kind)
{
    // Rests on the kinds() list being in the enum's order from SensorHighHigh on, which gets entry
    // 0.
    return SensorAlarmText::kinds().value(kind - AlarmChange::SensorHighHigh);
}

// The message log's words for each kind.
QString alarmText(const AlarmChange &change)
{
    switch (change.kind) {
    case AlarmChange::AbnormalFlow:
        return QStringLiteral("abnormal flow: set %1, flow %2")
            .arg(change.numbers.value(0), change.numbers.value(1));
    case AlarmChange::NoAnswer:
        return QStringLiteral("no answer");
    case AlarmChange::NoLink:
        return QStringLiteral("no link to the server");
    default:
        break;
    }
    return SensorAlarmText::text(sensorKind(change.kind), change.numbers);
}

QString alarmKindKey(AlarmChange::Kind kind)
{
    switch (kind) {
    case AlarmChange::AbnormalFlow:
        return QStringLiteral("abnormal-flow");
    case AlarmChange::NoAnswer:
        return QStringLiteral("no-answer");
    case AlarmChange::NoLink:
        return QStringLiteral("no-link");
    default:
        break;
    }
    return QStringLiteral("sensor-") + sensorKind(kind);
}

// The flow behind a gas text: the sum of its amounts.
double totalAmount(const QString &gas)
{
    const QStringList items = gas.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    double total = 0;
    // "1.5 A 0.5 B" splits into four items and gives 1.5 + 0.5 = 2; a last item without a partner
    // is left out.
    for (int i = 0; i + 1 < items.size(); i += 2)
        total += items.at(i).toDouble();
    return total;
}

int severity(BusAlarmState state)
{
    switch (state) {
    case BusAlarmState::ActiveUnacknowledged:
        return 3;
    case BusAlarmState::ActiveAcknowledged:
        return 2;
    case BusAlarmState::ClearedUnacknowledged:
        return 1;
    case BusAlarmState::Normal:
        break;
    }
    return 0;
}

} // namespace

PlantBusFeed::PlantBusFeed(const Plant *plant, BusBridge *bridge, const QString &flowUnit,
                           GasText gasText, QObject *parent)
    : QObject(parent), plant(plant), bridge(bridge), flowUnit(flowUnit),
      gasText(std::move(gasText)), answered(plant->deviceCount(), false),
      changedAt(plant->deviceCount(), 0), pending(plant->deviceCount(), false),
      publishTimer(new QTimer(this))
{
    publishTimer->setSingleShot(true);
    publishTimer->setInterval(0);
    connect(publishTimer, &QTimer::timeout, this, &PlantBusFeed::publishChanged);
    connect(plant, &Plant::deviceChanged, this, &PlantBusFeed::deviceChanged);
    connect(plant, &Plant::alarmChanged, this, &PlantBusFeed::alarmChanged);
    connect(plant, &Plant::linkChanged, this, &PlantBusFeed::linkChanged);
}

void PlantBusFeed::publishAll()
{
    for (int device = 0; device < plant->deviceCount(); ++device)
        publishDevice(device);
    publishChannels();
}

void PlantBusFeed::followMessageLog(const MessageLog *log)
{
    connect(log, &MessageLog::lineWritten, this, &PlantBusFeed::logLineWritten);
}

// The date takes places 0 to 5, the time 7 to 16, the separator 17 to 19, and the text starts at
// 20. A line that fails any of these checks is passed on whole with the current time.
void PlantBusFeed::logLineWritten(const QString &line)
{
    // "yyMMdd hhmmss.zzz : text"; the century is ours.
    const QDate date =
        QDate::fromString(QStringLiteral("20") + line.left(6), QStringLiteral("yyyyMMdd"));
    const QTime time = QTime::fromString(line.mid(7, 10), QStringLiteral("hhmmss.zzz"));
    const bool stamped =
        date.isValid() && time.isValid() && line.mid(17, 3) == QLatin1String(" : ");
    bridge->addJournalLine({stamped ? QDateTime(date, time) : QDateTime::currentDateTime(),
                            stamped ? line.mid(20) : line});
}

void PlantBusFeed::deviceChanged(const DeviceChange &change)
{
    if (change.device < 0 || change.device >= plant->deviceCount())
        return;
    changedAt[change.device] = change.at > 0 ? change.at : QDateTime::currentMSecsSinceEpoch();
    const bool fromDevice = change.what == DeviceChange::On ||
                            change.what == DeviceChange::SetValue ||
                            change.what == DeviceChange::Flow;
    // Stays true once set: it lets deviceValue() tell a device that has gone quiet from one that
    // never spoke.
    if (fromDevice && plant->status(change.device).live && plant->status(change.device).answering)
        answered[change.device] = true;
    // A change anywhere may change the gases downstream.
    markChanged(change.device,
                change.what == DeviceChange::On || change.what == DeviceChange::Flow);
}

void PlantBusFeed::alarmChanged(const AlarmChange &change)
{
    // Source and kind make the identity, so one source can hold several alarms, and a later change
    // of the same kind updates the entry.
    const QString id = change.source + QLatin1Char('-') + alarmKindKey(change.kind);
    const BusAlarmState state = alarmState(change.after);
    if (state == BusAlarmState::Normal) {
        alarms.remove(id);
        bridge->removeAlarm(id);
    } else {
        BusAlarm &alarm = alarms[id];
        alarm.id = id;
        alarm.source = change.source;
        alarm.text = alarmText(change);
        // The raising time survives acknowledgement and clearing, and is taken anew when the alarm
        // comes from Normal.
        if (!alarm.raised.isValid() || change.before == AlarmChange::Normal)
            alarm.raised = timeOf(change.at);
        if (state == BusAlarmState::ActiveAcknowledged && !alarm.acknowledged.isValid())
            alarm.acknowledged = timeOf(change.at);
        // An alarm that is active and unacknowledged again loses its old acknowledgement, so that
        // the next one gets its own time.
        if (state == BusAlarmState::ActiveUnacknowledged)
            alarm.acknowledged = QDateTime();
        alarm.state = state;
        bridge->setAlarm(alarm);
    }
    // An alarm without a device in range still goes to the bridge above, but has no device whose
    // worst alarm could change.
    if (change.device >= 0 && change.device < plant->deviceCount()) {
        deviceAlarms[change.device][change.kind] = state;
        markChanged(change.device, false);
    }
}

void PlantBusFeed::linkChanged(const LinkChange &change)
{
    bridge->setLink(change.up ? BusLinkState::Linked : BusLinkState::Lost);
}

void PlantBusFeed::markChanged(int device, bool channelsToo)
{
    // Three changes of device 4 in one pass leave one entry in the list and so one
    // publishDevice(4).
    if (!pending.at(device)) {
        pending[device] = true;
        pendingDevices.append(device);
    }
    channelsPending = channelsPending || channelsToo;
    if (!publishTimer->isActive())
        publishTimer->start();
}

void PlantBusFeed::publishChanged()
{
    // List and flags are reset before the bridge is called, so a change arriving during publishing
    // is queued for another pass instead of lost.
    for (const int device : std::exchange(pendingDevices, {})) {
        pending[device] = false;
        publishDevice(device);
    }
    if (std::exchange(channelsPending, false))
        publishChannels();
}

void PlantBusFeed::publishDevice(int device)
{
    // Nodes are not handed to the bridge as devices, though their changes can still ask for the
    // channels through markChanged().
    if (plant->description().devices().at(device).kind != Node)
        bridge->setDevice(deviceValue(device));
}

void PlantBusFeed::publishChannels()
{
    for (const auto &channel : plant->description().channels()) {
        if (channel.device < 0)
            continue;
        const QString gas = gasOf(channel.device);
        // A channel is sent when first met, even with an empty gas text, and then only when the
        // text differs. The flow is summed from that text, so an equal text means an equal flow.
        const auto known = channelGas.constFind(channel.name);
        if (known != channelGas.constEnd() && *known == gas)
            continue;
        channelGas.insert(channel.name, gas);
        bridge->setChannel({channel.name, gas, totalAmount(gas), QDateTime::currentDateTime()});
    }
}

BusDevice PlantBusFeed::deviceValue(int device) const
{
    const auto &entry = plant->description().devices().at(device);
    const DeviceStatus &status = plant->status(device);
    BusDevice d;
    d.name = entry.name;
    d.kind = entry.kind == Valve ? BusDevice::Kind::Valve : BusDevice::Kind::Controller;
    d.displayName =
        entry.kind == Valve ? entry.gasText + QLatin1Char(' ') + entry.dispName : entry.dispName;
    d.open = status.on;
    d.setValue = status.shownSetValue;
    d.flow = status.shownFlow;
    d.unit = flowUnit;
    d.gas = gasOf(device);
    // Tested first, because a device that has never answered could otherwise count as NoAnswer.
    if (!answered.at(device))
        d.liveness = BusLiveness::NeverAnswered;
    else if (!status.answering || !status.live)
        d.liveness = BusLiveness::NoAnswer;
    else
        d.liveness = BusLiveness::Live;
    d.alarm = worstAlarm(device);
    for (const auto &channel : plant->description().channels()) {
        if (channel.device == device)
            d.channels << channel.name;
    }
    d.time = changedAt.at(device) > 0 ? QDateTime::fromMSecsSinceEpoch(changedAt.at(device))
                                      : QDateTime::currentDateTime();
    return d;
}

BusAlarmState PlantBusFeed::worstAlarm(int device) const
{
    BusAlarmState worst = BusAlarmState::Normal;
    // A device without alarms yields an empty hash and stays Normal; entries that have gone back
    // to Normal rank 0, so they change nothing.
    for (const BusAlarmState state : deviceAlarms.value(device)) {
        if (severity(state) > severity(worst))
            worst = state;
    }
    return worst;
}

QString PlantBusFeed::gasOf(int device) const
{
    // Calling an empty std::function would throw, so a feed made without one reports no gas.
    return gasText ? gasText(device) : QString();
}

QDateTime PlantBusFeed::timeOf(qint64 msecs)
{
    return msecs > 0 ? QDateTime::fromMSecsSinceEpoch(msecs) : QDateTime::currentDateTime();
}
