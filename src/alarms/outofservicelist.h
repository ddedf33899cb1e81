#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "alarms/alarmclock.h"
#include "alarms/alarmtransition.h"

// The devices an operator took out of service: their alarms leave the list
// until they are put back.
class OutOfServiceList : public QObject
{
    Q_OBJECT

public:
    explicit OutOfServiceList(const AlarmClock *clock = AlarmClock::system(),
                              QObject *parent = nullptr);

    // False, with *error for the operator, when the reason will not do or
    // the device is out of service already.
    bool takeOut(const QString &name, const QString &reason, const QString &who, QString *error);
    bool putBack(const QString &name, const QString &who);
    bool contains(const QString &name) const;
    // Source (the device), time, who and reason of each.
    const QList<AlarmTransition> &entries() const { return devices; }

signals:
    void transition(const AlarmTransition &step);
    void journal(const QString &line);
    void changed(const QString &name, bool outOfService);

private:
    int find(const QString &name) const;

    const AlarmClock *clock;
    QList<AlarmTransition> devices;
};
