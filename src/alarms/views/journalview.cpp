#include "alarms/views/journalview.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "alarms/alarmcsv.h"
#include "alarms/journalfile.h"
#include "alarms/views/journalfilter.h"
#include "alarms/views/journaltable.h"

JournalView::JournalView(const QString &path, QWidget *parent)
    : QWidget(parent, Qt::Window), journal(new JournalFile(path, this)),
      table(new JournalTable(this)), filter(new JournalFilter(this))
{
    setWindowTitle(tr("Journal"));
    filter->setSourceModel(table);
    auto *layout = new QVBoxLayout(this);
    auto *filters = new QHBoxLayout;
    kind = new QComboBox;
    kind->setObjectName(QStringLiteral("JournalKind"));
    kind->addItem(tr("All kinds"), -1);
    for (int k = JournalEntry::Alarm; k <= JournalEntry::Other; ++k)
        kind->addItem(JournalTable::kindText(JournalEntry::Kind(k)), k);
    text = new QLineEdit;
    text->setObjectName(QStringLiteral("JournalText"));
    text->setPlaceholderText(tr("Text"));
    text->setClearButtonEnabled(true);
    filters->addWidget(kind);
    filters->addWidget(text, 1);
    layout->addLayout(filters);
    view = new QTableView;
    view->setObjectName(QStringLiteral("JournalTable"));
    view->setModel(filter);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(view);
    auto *bottom = new QHBoxLayout;
    count = new QLabel;
    count->setObjectName(QStringLiteral("JournalCount"));
    bottom->addWidget(count, 1);
    auto *exportButton = new QPushButton(tr("Export CSV..."));
    bottom->addWidget(exportButton);
    layout->addLayout(bottom);
    resize(900, 500);

    connect(kind, &QComboBox::currentIndexChanged, this, &JournalView::applyFilter);
    connect(text, &QLineEdit::textChanged, this, &JournalView::applyFilter);
    connect(exportButton, &QPushButton::clicked, this, &JournalView::exportCsvAs);
    connect(journal, &JournalFile::added, this, &JournalView::addEntries);
    connect(journal, &JournalFile::restarted, this, [this](const QList<JournalEntry> &entries) {
        table->setEntries(entries);
        applyFilter();
    });
    table->setEntries(journal->start());
    applyFilter();
    view->resizeColumnToContents(JournalTable::TimeColumn);
    view->resizeColumnToContents(JournalTable::KindColumn);
    view->scrollToBottom();
}

QList<JournalEntry> JournalView::shownEntries() const
{
    QList<JournalEntry> entries;
    for (int row = 0; row < filter->rowCount(); ++row)
        entries.append(table->entry(filter->mapToSource(filter->index(row, 0)).row()));
    return entries;
}

bool JournalView::exportCsv(const QString &path, QString *error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (!AlarmCsv::writeJournal(shownEntries(), file, error))
        return false;
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void JournalView::exportCsvAs()
{
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export CSV"), QDir::current().filePath(QStringLiteral("journal.csv")),
        tr("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!exportCsv(path, &error))
        QMessageBox::warning(this, tr("Export CSV"), tr("Cannot write %1: %2").arg(path, error));
}

void JournalView::addEntries(const QList<JournalEntry> &entries)
{
    // Follows the end only when the operator is there.
    const QScrollBar *bar = view->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    table->append(entries);
    count->setText(tr("%1 of %2 lines").arg(filter->rowCount()).arg(table->rowCount()));
    if (atEnd)
        view->scrollToBottom();
}

void JournalView::applyFilter()
{
    filter->setKind(kind->currentData().toInt());
    filter->setTextPart(text->text());
    count->setText(tr("%1 of %2 lines").arg(filter->rowCount()).arg(table->rowCount()));
}
