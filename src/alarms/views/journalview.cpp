/*
 * Shows journal entries from a JournalFile in a filterable table and saves the visible ones as
 * CSV. Entries go from the file object into the table, then through the filter to the table view.
 * The first batch comes from start(), later ones through the added signal, and restarted swaps the
 * whole contents. The kind box and the text field both lead to applyFilter, which also refreshes
 * the line count.
 */
#include "alarms/views/journalview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>

#include "alarms/alarmcsv.h"
#include "alarms/journalfile.h"
#include "alarms/views/journalfilter.h"
#include "alarms/views/journaltable.h"

JournalView::JournalView(const QString &path, QWidget *parent)
    : FilteredTableView(QStringLiteral("Journal"), parent, Qt::Window),
      journal(new JournalFile(path, this)), table(new JournalTable(this)),
      filter(new JournalFilter(this))
{
    setWindowTitle(tr("Journal"));
    filter->setSourceModel(table);
    kind = new QComboBox;
    kind->setObjectName(QStringLiteral("JournalKind"));
    kind->addItem(tr("All kinds"), -1);
    for (int k = JournalEntry::Alarm; k <= JournalEntry::Other; ++k)
        kind->addItem(JournalTable::kindText(JournalEntry::Kind(k)), k);
    text = new QLineEdit;
    text->setObjectName(QStringLiteral("JournalText"));
    text->setPlaceholderText(tr("Text"));
    text->setClearButtonEnabled(true);
    filterRow()->addWidget(kind);
    filterRow()->addWidget(text, 1);
    tableView()->setModel(filter);
    resize(900, 500);

    // Connected only after the box is filled: the first addItem already changes the current index,
    // and applyFilter would then read the text field before it exists.
    connect(kind, &QComboBox::currentIndexChanged, this, &JournalView::applyFilter);
    connect(text, &QLineEdit::textChanged, this, &JournalView::applyFilter);
    connect(this, &FilteredTableView::exportAsked, this, &JournalView::exportCsvAs);
    connect(journal, &JournalFile::added, this, &JournalView::addEntries);
    connect(journal, &JournalFile::restarted, this, [this](const QList<JournalEntry> &entries) {
        table->setEntries(entries);
        applyFilter();
    });
    table->setEntries(journal->start());
    applyFilter();
    tableView()->resizeColumnToContents(JournalTable::TimeColumn);
    tableView()->resizeColumnToContents(JournalTable::KindColumn);
    tableView()->scrollToBottom();
}

QList<JournalEntry> JournalView::shownEntries() const
{
    QList<JournalEntry> entries;
    // Filter rows and table rows differ once lines are hidden: with table rows 2 and 5 passing,
    // filter row 1 maps to row 5.
    for (int row = 0; row < filter->rowCount(); ++row)
        entries.append(table->entry(filter->mapToSource(filter->index(row, 0)).row()));
    return entries;
}

bool JournalView::exportCsv(const QString &path, QString *error) const
{
    return saveCsv(path, csvWriter(), error);
}

void JournalView::exportCsvAs()
{
    askAndSaveCsv(QStringLiteral("journal.csv"), csvWriter());
}

FilteredTableView::CsvWriter JournalView::csvWriter() const
{
    // The rows are gathered when the writer runs, not when it is made, so the view must outlive
    // it.
    return [this](QIODevice &out, QString *error) {
        return AlarmCsv::writeJournal(shownEntries(), out, error);
    };
}

void JournalView::addEntries(const QList<JournalEntry> &entries)
{
    // Follows the end only when the operator is there.
    const QScrollBar *bar = tableView()->verticalScrollBar();
    // Read before the append, which can raise the maximum and make a bar at the end look scrolled
    // up.
    const bool atEnd = bar->value() == bar->maximum();
    table->append(entries);
    showCount();
    if (atEnd)
        tableView()->scrollToBottom();
}

void JournalView::applyFilter()
{
    filter->setKind(kind->currentData().toInt());
    filter->setTextPart(text->text());
    showCount();
}

void JournalView::showCount()
{
    countLabel()->setText(tr("%1 of %2 lines").arg(filter->rowCount()).arg(table->rowCount()));
}
