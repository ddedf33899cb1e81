#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>

#include "alarms/alarmclock.h"

class QTimer;

// Tells an alarm flood: it starts when more than 10 alarms were raised in
// 10 minutes and ends when fewer than 5 were.
class AlarmFlood : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        qint64 windowMs = 10 * 60 * 1000;
        int startAbove = 10;
        int endBelow = 5;
    };

    explicit AlarmFlood(Options options, const AlarmClock *clock = AlarmClock::system(),
                        QObject *parent = nullptr);

    void noteRaised();
    bool inFlood() const { return flooding; }
    // When the present flood began.
    QDateTime since() const { return start; }
    // Alarms raised within the window up to now.
    int recentCount();

public slots:
    void advance();

signals:
    void floodChanged(bool inFlood);
    void journal(const QString &line);

private:
    void forgetOld();
    void schedule();

    Options opts;
    const AlarmClock *clock;
    QList<QDateTime> raised;
    bool flooding = false;
    QDateTime start;
    QTimer *timer;
};
