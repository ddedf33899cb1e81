#pragma once

#include <functional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include "bus/busstate.h"

class BusBridge;
class MessageLog;
class Plant;
class QTimer;
struct AlarmChange;
struct DeviceChange;
struct LinkChange;

// Feeds the bridge from the plant's change stream: every valve and
// controller as a device, every routing channel, the alarm list and the link.
// Device and channel values are made once per pass of the event loop, not
// once per change: a burst of events costs the panel little more than its
// own work.
class PlantBusFeed : public QObject
{
    Q_OBJECT

public:
    // The gases now reaching a device, "amount gas" pairs ("" when none).
    using GasText = std::function<QString(int device)>;

    PlantBusFeed(const Plant *plant, BusBridge *bridge, const QString &flowUnit,
                 GasText gasText = {}, QObject *parent = nullptr);

    // Every device and channel as the plant holds them now.
    void publishAll();
    // Every line written to the message log from now on, as a journal line.
    void followMessageLog(const MessageLog *log);

private:
    void deviceChanged(const DeviceChange &change);
    void alarmChanged(const AlarmChange &change);
    void linkChanged(const LinkChange &change);
    void logLineWritten(const QString &line);
    // To be published at the end of this pass of the event loop.
    void markChanged(int device, bool channelsToo);
    void publishChanged();
    void publishDevice(int device);
    void publishChannels();
    BusDevice deviceValue(int device) const;
    BusAlarmState worstAlarm(int device) const;
    QString gasOf(int device) const;
    static QDateTime timeOf(qint64 msecs);

    const Plant *plant;
    BusBridge *bridge;
    QString flowUnit;
    GasText gasText;
    QList<bool> answered;
    // Milliseconds since the epoch; 0 before the first change.
    QList<qint64> changedAt;
    QList<bool> pending;
    QList<int> pendingDevices;
    bool channelsPending = false;
    QTimer *publishTimer;
    // Each device's alarms by kind.
    QHash<int, QHash<int, BusAlarmState>> deviceAlarms;
    QHash<QString, BusAlarm> alarms;
    QHash<QString, QString> channelGas;
};
