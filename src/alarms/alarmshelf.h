#pragma once

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QString>

#include "alarms/alarmclock.h"
#include "alarms/alarmtransition.h"

class QTimer;

// The shelved alarms: not annunciated for a time an operator chose, with who
// and why. Each returns by itself when its time ends, or earlier by
// unshelve(); one whose source cleared meanwhile leaves the shelf then as if
// it had never been shelved.
class AlarmShelf : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        int defaultMinutes = 15;
        // ALARM_SHELVE_MAX
        int maxMinutes = 8 * 60;
    };

    struct Entry
    {
        // Source, kind, priority and text of the alarm; who shelved it and why.
        AlarmTransition alarm;
        QDateTime until;
        bool active = true;
    };

    static constexpr int maxReasonLength = 200;

    explicit AlarmShelf(Options options, const AlarmClock *clock = AlarmClock::system(),
                        QObject *parent = nullptr);

    const Options &options() const { return opts; }
    // False, with *error for the operator, when the duration or the reason
    // will not do or the alarm is shelved already.
    bool shelve(const AlarmTransition &alarm, int minutes, const QString &reason,
                const QString &who, QString *error);
    bool unshelve(const QString &source, const QString &kind, const QString &who);
    void noteRaised(const QString &source, const QString &kind);
    void noteCleared(const QString &source, const QString &kind);
    bool isShelved(const QString &source, const QString &kind) const;
    const QList<Entry> &entries() const { return shelved; }

    // Empty when the reason will do, else what is wrong with it.
    static QString reasonProblem(const QString &reason);

public slots:
    // Lets go of every alarm whose time has ended.
    void advance();

signals:
    void transition(const AlarmTransition &step);
    void journal(const QString &line);
    // Back in the list when `active`; gone as if never shelved when not.
    void unshelved(const QString &source, const QString &kind, bool active);

private:
    int find(const QString &source, const QString &kind) const;
    void release(int index, const QString &who);
    void schedule();

    Options opts;
    const AlarmClock *clock;
    QList<Entry> shelved;
    QTimer *timer;
};
