#pragma once

#include "alarms/alarmclock.h"
#include "alarms/alarmhistory.h"
#include "alarms/views/filteredtableview.h"

class AlarmTransitionTable;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QTimer;

// The "History" tab: the alarm transitions, newest first, filtered by time
// span, source, priority and text, and their export as CSV.
class AlarmHistoryView : public FilteredTableView
{
    Q_OBJECT

public:
    explicit AlarmHistoryView(AlarmHistory *history, const AlarmClock *clock = AlarmClock::system(),
                              QWidget *parent = nullptr);

    AlarmHistory::Filter filter() const;
    const AlarmTransitionTable *table() const { return rows; }
    // The rows shown; false, with *error, when the file cannot be written.
    bool exportCsv(const QString &path, QString *error) const;

public slots:
    void refresh();
    void exportCsvAs();

private:
    void addFilters(QHBoxLayout *row);
    CsvWriter csvWriter() const;

    AlarmHistory *history;
    const AlarmClock *clock;
    AlarmTransitionTable *rows;
    QComboBox *span;
    QLineEdit *source;
    QComboBox *priority;
    QLineEdit *text;
    QTimer *refreshSoon;
};
