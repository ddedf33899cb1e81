#pragma once

#include <QWidget>

#include "alarms/alarmclock.h"
#include "alarms/alarmstatistics.h"

class AlarmHistory;
class QChart;
class QLabel;
class QTableWidget;

// The "Alarm Statistics" view: alarms per 10 minutes over the last 24 hours
// against the marks of the alarm standards, the averages, the bad actors,
// chattering and standing alarms and the priority mix.
class AlarmStatisticsView : public QWidget
{
    Q_OBJECT

public:
    // Days of history the averages and standing alarms look back.
    static constexpr int days = 7;

    explicit AlarmStatisticsView(AlarmHistory *history,
                                 const AlarmClock *clock = AlarmClock::system(),
                                 QWidget *parent = nullptr);

    void showResult(const AlarmStatistics::Result &result);
    QChart *chart() const { return barChart; }

public slots:
    void refresh();

private:
    QWidget *chartView();
    static QTableWidget *newTable(const char *name, const QStringList &headers);
    static void fill(QTableWidget *table, const QList<QStringList> &rows);

    AlarmHistory *history;
    const AlarmClock *clock;
    QChart *barChart;
    QLabel *averages;
    QTableWidget *top;
    QTableWidget *chattering;
    QTableWidget *standing;
    QTableWidget *mix;
};
