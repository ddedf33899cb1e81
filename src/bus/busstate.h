#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The plant's state as the bus bridge takes it: plain values, so that the
// bridge needs none of the plant's classes.

enum class BusAlarmState {
    Normal,
    ActiveUnacknowledged,
    ActiveAcknowledged,
    ClearedUnacknowledged
};

enum class BusLiveness { Live, NoAnswer, NeverAnswered };

struct BusDevice
{
    enum class Kind { Node, Valve, Controller };

    Kind kind = Kind::Node;
    // The device's number; kind and number together name it.
    QString name;
    QString displayName;
    bool open = false;
    // Controllers: set value and present flow in display units.
    double setValue = 0;
    double flow = 0;
    QString unit;
    // The gases reaching the device, as "amount gas" pairs ("" when none).
    QString gas;
    BusLiveness liveness = BusLiveness::NeverAnswered;
    BusAlarmState alarm = BusAlarmState::Normal;
    // The routing channels the device answers for.
    QStringList channels;
    QDateTime time;

    // Unique per plant: a valve and a controller may share a number.
    QString key() const;
    QString kindText() const;
    bool hasFlow() const { return kind == Kind::Controller; }
};

// What "GetNowGas" at the channel would answer, and the flow behind it.
struct BusChannel
{
    QString name;
    QString gas;
    double flow = 0;
    QDateTime time;
};

struct BusAlarm
{
    // Names the alarm's topic when a source can have several alarms; else the source does.
    QString id;
    QString source;
    BusAlarmState state = BusAlarmState::ActiveUnacknowledged;
    QString text;
    QDateTime raised;
    // Invalid while not acknowledged.
    QDateTime acknowledged;

    QString key() const { return id.isEmpty() ? source : id; }
};

struct BusJournalLine
{
    QDateTime time;
    QString text;
};

enum class BusLinkState { Connecting, Linked, Lost };

// A command from the bus for a routing channel; answered like the same
// request from a Kavix client.
struct BusCommand
{
    QString channel;
    QString cmd;
    QString params;
    QString by;

    // The request as a Kavix client would send it: "SetGas Ar 20".
    QString words() const;
    // Who asked, as the journal names it: "mqtt:BY".
    QString asker() const { return QStringLiteral("mqtt:") + by; }
};

QString busLivenessText(BusLiveness liveness);
QString busAlarmStateText(BusAlarmState state);
QString busLinkStateText(BusLinkState state);
// ISO 8601 with milliseconds and the zone offset.
QString busTimeText(const QDateTime &time);

Q_DECLARE_METATYPE(BusDevice)
Q_DECLARE_METATYPE(BusChannel)
Q_DECLARE_METATYPE(BusAlarm)
Q_DECLARE_METATYPE(BusJournalLine)
Q_DECLARE_METATYPE(BusLinkState)
