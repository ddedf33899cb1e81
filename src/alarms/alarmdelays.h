#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include "alarms/alarmclock.h"
#include "alarms/alarmtransition.h"

class QTimer;

// Holds back the raising and clearing of a chattering source: raised only
// when its condition has held for the on-delay, cleared only when it has
// been gone for the off-delay ("ALARM_DELAY NAME ON_SECONDS OFF_SECONDS").
// Sources without a delay pass straight through.
class AlarmDelays : public QObject
{
    Q_OBJECT

public:
    struct Delay
    {
        qint64 onMs = 0;
        qint64 offMs = 0;
    };
    using Delays = QHash<QString, Delay>;

    // `lines` are the rests of the "ALARM_DELAY" lines in reading order; each
    // line that cannot be used adds a message-log line to *problems.
    static Delays fromLines(const QStringList &lines, QStringList *problems);

    explicit AlarmDelays(Delays delays, const AlarmClock *clock = AlarmClock::system(),
                         QObject *parent = nullptr);

    // The condition came (or is still there, with new numbers) or went.
    void raise(const AlarmTransition &condition);
    void clear(const AlarmTransition &condition);

public slots:
    void advance();

signals:
    void raised(const AlarmTransition &condition);
    void cleared(const AlarmTransition &condition);

private:
    enum Phase { WaitingOn, Active, WaitingOff };
    struct Held
    {
        AlarmTransition condition;
        Phase phase;
        QDateTime deadline;
    };

    static QString key(const AlarmTransition &condition);
    void schedule();

    Delays delays;
    const AlarmClock *clock;
    QHash<QString, Held> held;
    QTimer *timer;
};
