/*
 * Shows the transitions that match the filter widgets and exports the rows on show. Every change
 * ends in refresh(), which builds a Filter from the widgets, queries the history and hands the
 * result to the table model; the combo boxes call it directly, while typing and newly recorded
 * transitions go through the refreshSoon timer. The export takes its rows from the model and makes
 * no query of its own.
 */
#include "alarms/views/alarmhistoryview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>

#include "alarms/alarmcsv.h"
#include "alarms/views/alarmprioritystyle.h"
#include "alarms/views/alarmtransitiontable.h"

namespace {

// Seconds back from now; 0: the whole history.
const qint64 spans[] = {3600, 24 * 3600, 7 * 24 * 3600, 30 * 24 * 3600, 0};

} // namespace

AlarmHistoryView::AlarmHistoryView(AlarmHistory *history, const AlarmClock *clock, QWidget *parent)
    : FilteredTableView(QStringLiteral("History"), parent), history(history), clock(clock),
      rows(new AlarmTransitionTable(this)), refreshSoon(new QTimer(this))
{
    // The widgets must exist before the refresh() below, since filter() reads all of them.
    addFilters(filterRow());
    tableView()->setModel(rows);

    // New transitions come in bursts: one query for each.
    refreshSoon->setSingleShot(true);
    // Each start() begins the wait anew: transitions at 0, 100 and 200 ms lead to one query at
    // about 450 ms.
    refreshSoon->setInterval(250);
    connect(refreshSoon, &QTimer::timeout, this, &AlarmHistoryView::refresh);
    connect(history, &AlarmHistory::recorded, refreshSoon, qOverload<>(&QTimer::start));
    connect(this, &FilteredTableView::exportAsked, this, &AlarmHistoryView::exportCsvAs);
    refresh();
}

void AlarmHistoryView::addFilters(QHBoxLayout *row)
{
    span = new QComboBox;
    span->setObjectName(QStringLiteral("HistorySpan"));
    // The position of an entry is the index into `spans`, so both lists must keep the same order
    // and length.
    span->addItems(
        {tr("Last hour"), tr("Last 24 hours"), tr("Last 7 days"), tr("Last 30 days"), tr("All")});
    span->setCurrentIndex(1);
    source = new QLineEdit;
    source->setObjectName(QStringLiteral("HistorySource"));
    source->setPlaceholderText(tr("Source"));
    source->setClearButtonEnabled(true);
    priority = new QComboBox;
    priority->setObjectName(QStringLiteral("HistoryPriority"));
    // The item data carries the filter value: -1 for no choice, else the number of the priority.
    priority->addItem(tr("All priorities"), -1);
    for (const auto p : {AlarmTransition::High, AlarmTransition::Medium, AlarmTransition::Low})
        priority->addItem(AlarmPriorityStyle::icon(p), AlarmPriorityStyle::name(p), int(p));
    text = new QLineEdit;
    text->setObjectName(QStringLiteral("HistoryText"));
    text->setPlaceholderText(tr("Text"));
    text->setClearButtonEnabled(true);
    row->addWidget(new QLabel(tr("Span:")));
    row->addWidget(span);
    // Spare width is shared 1 to 2 between the source and text fields.
    row->addWidget(source, 1);
    row->addWidget(priority);
    row->addWidget(text, 2);
    // Connected only now: filling the boxes above changes their index too, and a refresh at that
    // point would read widgets not yet created.
    connect(span, &QComboBox::currentIndexChanged, this, &AlarmHistoryView::refresh);
    connect(priority, &QComboBox::currentIndexChanged, this, &AlarmHistoryView::refresh);
    connect(source, &QLineEdit::textChanged, refreshSoon, qOverload<>(&QTimer::start));
    connect(text, &QLineEdit::textChanged, refreshSoon, qOverload<>(&QTimer::start));
}

AlarmHistory::Filter AlarmHistoryView::filter() const
{
    AlarmHistory::Filter f;
    const qint64 seconds = spans[span->currentIndex()];
    // For the whole history f.from keeps its default. Otherwise the span is counted back from the
    // clock at each query, so the window moves along with time.
    if (seconds > 0)
        f.from = clock->now().addSecs(-seconds);
    f.source = source->text().trimmed();
    f.text = text->text().trimmed();
    f.priority = priority->currentData().toInt();
    return f;
}

void AlarmHistoryView::refresh()
{
    // This query covers whatever a pending timer was waiting for, so a second one right after it
    // is spared.
    refreshSoon->stop();
    const AlarmHistory::Filter f = filter();
    rows->setTransitions(history->query(f));
    const int shown = rows->rowCount();
    // A full result may have been cut off at the limit, so the label then speaks of the newest
    // transitions instead of a total.
    countLabel()->setText(shown >= f.limit ? tr("The newest %1 transitions").arg(shown)
                                           : tr("%1 transitions").arg(shown));
    tableView()->resizeColumnsToContents();
}

bool AlarmHistoryView::exportCsv(const QString &path, QString *error) const
{
    return saveCsv(path, csvWriter(), error);
}

void AlarmHistoryView::exportCsvAs()
{
    askAndSaveCsv(QStringLiteral("alarms.csv"), csvWriter());
}

FilteredTableView::CsvWriter AlarmHistoryView::csvWriter() const
{
    // The rows are read when the writer runs, not when it is made, and through `this`, so the view
    // must still exist then.
    return [this](QIODevice &out, QString *error) {
        return AlarmCsv::writeTransitions(rows->transitions(), out, error);
    };
}
