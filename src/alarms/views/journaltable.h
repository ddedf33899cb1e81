/*
 * Declares a bounded table model over journal entries, which can be replaced as a whole or
 * extended at the end.
 */
#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "alarms/journalentry.h"

// Message-log lines as rows: time, kind, text; the oldest go beyond
// `maxRows`.
class JournalTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    // TextColumn must stay last, since columnCount() is derived from it.
    enum Column { TimeColumn, KindColumn, TextColumn };
    static constexpr int maxRows = 200000;

    explicit JournalTable(QObject *parent = nullptr);

    void setEntries(const QList<JournalEntry> &entries);
    void append(const QList<JournalEntry> &entries);
    // The row is not checked and must be below rowCount(). Use the reference at once: setEntries()
    // and append() can invalidate it.
    const JournalEntry &entry(int row) const { return lines.at(row); }
    static QString kindText(JournalEntry::Kind kind);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<JournalEntry> lines;
};
