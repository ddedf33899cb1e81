#pragma once

#include <QAbstractTableModel>

class AlarmShelf;

// The shelved alarms as rows: source, priority, text, who shelved it, why
// and until when.
class ShelvedTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { SourceColumn, PriorityColumn, TextColumn, WhoColumn, ReasonColumn, UntilColumn };

    explicit ShelvedTable(AlarmShelf *shelf, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    AlarmShelf *shelf;
};
