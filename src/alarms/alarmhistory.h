#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include "alarms/alarmclock.h"
#include "alarms/alarmtransition.h"

// Every alarm transition in an SQLite database ("alarms.db"), cut to the
// last `keepDays` days, and the alarms listed when the panel ended. A
// database that cannot be opened or written is reported once; from then on
// the history of this run is kept in memory only.
class AlarmHistory : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString path = QStringLiteral("alarms.db");
        // ALARM_HISTORY_DAYS
        int keepDays = 90;
        // Transitions of this run kept in memory, newest.
        int memoryKept = 10000;
    };

    struct Filter
    {
        // Invalid: no bound.
        QDateTime from;
        QDateTime to;
        // Parts of the source or text, case aside; empty: any.
        QString source;
        QString text;
        // -1: any.
        int priority = -1;
        int limit = 10000;
    };

    explicit AlarmHistory(Options options, const AlarmClock *clock = AlarmClock::system(),
                          QObject *parent = nullptr);
    ~AlarmHistory() override;

    bool open();
    bool isStored() const { return stored; }
    void record(const AlarmTransition &step);
    // Newest first, at most filter.limit.
    QList<AlarmTransition> query(const Filter &filter) const;
    // The list as it stands, to be shown again at the next start.
    void saveListed(const QList<AlarmTransition> &alarms);
    // The list saved by the run before, read by open().
    const QList<AlarmTransition> &listedAtStart() const { return listed; }
    void cut();

    // For the status bar.
    static QString unavailableText(const QString &reason);

signals:
    void recorded(const AlarmTransition &step);
    // At most once a run.
    void unavailable(const QString &reason);
    void journal(const QString &line);

private:
    bool execute(const QString &statement);
    bool insert(const QString &table, const AlarmTransition &step);
    QList<AlarmTransition> select(const QString &statement, const QVariantList &values) const;
    QList<AlarmTransition> queryMemory(const Filter &filter) const;
    void fail(const QString &reason);

    Options opts;
    const AlarmClock *clock;
    QString connection;
    bool stored = false;
    bool reported = false;
    QDateTime lastCut;
    QList<AlarmTransition> memory;
    QList<AlarmTransition> listed;
};
