#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include "kavixdevices/deviceanswer.h"

class QTimer;

// One simulated mass-flow controller: the flow follows the set value with a
// first-order lag and a little noise, and is published while it moves.
class FlowController : public QObject
{
    Q_OBJECT

public:
    struct Behaviour
    {
        // Time constant of the lag; 0 or less jumps at once.
        int lagMs = 1000;
        // Noise amplitude as a share of the flow aimed at.
        double noise = 0.002;
        // How often a moving flow is looked at and published.
        int tickMs = 250;
    };

    FlowController(QString address, Behaviour behaviour, QObject *parent = nullptr);

    QString address() const { return deviceAddress; }
    double settingValue() const { return sv; }
    // The flow as a sensor reads it now, noise included.
    double presentValue();
    bool isSettled() const;

    // "GetValue", "GetSettingValue", "SetRunMode M", "SetValue V".
    DeviceAnswer handle(const QString &cmd, const QStringList &params);
    // The flow only reaches this share of the set value.
    void setStall(double share) { stallShare = share; }
    // Without a way for the gas through its valves the flow falls to 0.
    void setPathOpen(bool open);

signals:
    // "_ChangedValue PV" while the flow moves.
    void event(const QString &body);

private:
    double aim() const;
    double band() const;
    double noisy() const;
    void startMoving();
    void step();
    void advance();

    QString deviceAddress;
    Behaviour behaviour;
    QTimer *ticker;
    QElapsedTimer clock;
    double sv = 0;
    int runMode = 1;
    double stallShare = 1.0;
    bool pathOpen = true;
    double pv = 0;
    double pvAtChange = 0;
    double lastPublished = 0;
};
