#pragma once

#include <QMetaType>

// One change of a device's state, as the plant reports it to whoever
// listens (data log, diagram, trends, a bridge). A device that reports a
// value again reports it as a change too, with `before` equal to `after`:
// a recorder sees every report, a bridge compares.
struct DeviceChange
{
    enum What {
        // A valve open, a controller with a set value other than 0 (1 or 0).
        On,
        // The set point the panel sent, display units.
        SetPoint,
        // The set value the controller reported, device units; `shown` in display units.
        SetValue,
        // The flow the controller reported, device units; `shown` in display units.
        Flow,
        // The verdict of the flow check (1 normal, 0 abnormal).
        FlowNormal,
        Purge,
        // The device node answers its state queries (1 or 0).
        Answering,
        // What the device shows comes from a live link (1 or 0).
        Live,
    };

    // Position of the device in the plant description.
    int device = -1;
    What what = On;
    double before = 0;
    double after = 0;
    double shown = 0;
    // Milliseconds since the epoch.
    qint64 at = 0;
};

Q_DECLARE_METATYPE(DeviceChange)
