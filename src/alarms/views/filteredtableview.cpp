/*
 * Lays out a filter row, a table and a bottom line with count and export button, and saves CSV
 * files. Derived classes fill the parts through the protected accessors. A click on the button
 * only emits exportAsked(); the rows reach a file once askAndSaveCsv() is called with a writer.
 */
#include "alarms/views/filteredtableview.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>

FilteredTableView::FilteredTableView(const QString &prefix, QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), filters(new QHBoxLayout), view(new QTableView), count(new QLabel)
{
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    view->setObjectName(prefix + QLatin1String("Table"));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(view);
    auto *bottom = new QHBoxLayout;
    count->setObjectName(prefix + QLatin1String("Count"));
    bottom->addWidget(count, 1);
    auto *exportButton = new QPushButton(tr("Export CSV..."));
    exportButton->setObjectName(prefix + QLatin1String("Export"));
    bottom->addWidget(exportButton);
    layout->addLayout(bottom);
    connect(exportButton, &QPushButton::clicked, this, &FilteredTableView::exportAsked);
}

bool FilteredTableView::saveCsv(const QString &path, const CsvWriter &write, QString *error)
{
    // Writes go to a temporary file that replaces `path` only in commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Leaving without commit() discards the temporary file, so an existing file at `path` stays as
    // it was. The writer has to set *error itself.
    if (!write(file, error))
        return false;
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void FilteredTableView::askAndSaveCsv(const QString &fileName, const CsvWriter &write)
{
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export CSV"), QDir::current().filePath(fileName), tr("CSV files (*.csv)"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    if (!saveCsv(path, write, &error))
        QMessageBox::warning(this, tr("Export CSV"), tr("Cannot write %1: %2").arg(path, error));
}
