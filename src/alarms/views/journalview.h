#pragma once

#include <QList>
#include <QWidget>

#include "alarms/journalentry.h"

class JournalFile;
class JournalFilter;
class JournalTable;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

// "View > Journal...": the message log in a table, filtered by kind and
// text, following the file while it is open.
class JournalView : public QWidget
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
    JournalFile *journal;
    JournalTable *table;
    JournalFilter *filter;
    QComboBox *kind;
    QLineEdit *text;
    QTableView *view;
    QLabel *count;
};
