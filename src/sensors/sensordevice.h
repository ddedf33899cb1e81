#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "alarms/alarmtransition.h"
#include "plant/sensordescription.h"
#include "sensors/sensorstate.h"

class AlarmClock;
class Kavix;
class QTimer;
class SMsg;

// One sensor on the server link, as the controllers are: it asks its node
// for the value at connection and at every poll, takes "_ChangedValue"
// events in between, and counts two polls without an answer as no answer.
class SensorDevice : public QObject
{
    Q_OBJECT

public:
    // The poll when DEVICE_POLL sets none.
    static constexpr int defaultPollMs = 1000;

    SensorDevice(const SensorDescription::Sensor &sensor, Kavix *link, const AlarmClock *clock,
                 QObject *parent = nullptr);

    void setPollInterval(int ms);
    const SensorState &state() const { return sensorState; }
    QString name() const { return sensorState.sensor().name; }
    // NODE or NODE.CHANNEL.
    QString address() const;

signals:
    // After every answer, event and change of answering.
    void changed();
    void alarmStepped(const AlarmTransition &step);

private:
    void linked();
    void poll();
    void take(const SMsg &msg);
    void setAnswering(bool answering);
    bool isFromDevice(const SMsg &msg) const;
    void pass(const QList<AlarmTransition> &steps);

    SensorState sensorState;
    Kavix *link;
    QTimer *pollTimer;
    bool answeredSincePoll = false;
    int unansweredPolls = 0;
};
