#pragma once

#include <QList>

#include "alarms/journalentry.h"
#include "alarms/views/filteredtableview.h"

class JournalFile;
class JournalFilter;
class JournalTable;
class QComboBox;
class QLineEdit;

// "View > Journal...": the message log in a table, filtered by kind and
// text, following the file while it is open.
class JournalView : public FilteredTableView
{
    Q_OBJECT

public:
    explicit JournalView(const QString &path = QStringLiteral("log.log"),
                         QWidget *parent = nullptr);

    // The lines that pass the filter, oldest first.
    QList<JournalEntry> shownEntries() const;
    bool exportCsv(const QString &path, QString *error) const;
    JournalFile *file() const { return journal; }

public slots:
    void exportCsvAs();

private slots:
    void addEntries(const QList<JournalEntry> &entries);
    void applyFilter();

private:
    CsvWriter csvWriter() const;
    void showCount();

    JournalFile *journal;
    JournalTable *table;
    JournalFilter *filter;
    QComboBox *kind;
    QLineEdit *text;
};
