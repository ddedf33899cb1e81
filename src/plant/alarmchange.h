#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// One change of an alarm of the operator's list.
struct AlarmChange
{
    // A sensor past a limit, a switch bad, a source low or empty: the kinds
    // after NoLink.
    enum Kind {
        AbnormalFlow,
        NoAnswer,
        NoLink,
        SensorHighHigh,
        SensorHigh,
        SensorLow,
        SensorLowLow,
        SensorBad,
        SupplyLow,
        SupplyEmpty
    };
    enum State { Normal, ActiveUnacknowledged, ActiveAcknowledged, ClearedUnacknowledged };

    Kind kind = AbnormalFlow;
    // Position of the device in the plant description; -1 for the link.
    int device = -1;
    // The device's display name, or the server.
    QString source;
    // The numbers of the text: set value and flow of an abnormal flow; a
    // sensor's value and unit; a source's fill or pressure.
    QStringList numbers;
    State before = Normal;
    State after = Normal;
    // Milliseconds since the epoch.
    qint64 at = 0;
};

Q_DECLARE_METATYPE(AlarmChange)
