/*
 * Declares a table model over alarm transitions, filled as a whole by setTransitions() and read
 * through Qt's model methods.
 */
#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "alarms/alarmtransition.h"

// Alarm transitions as rows: time, source, priority, state, text, who, reason.
class AlarmTransitionTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The values are the column numbers, from 0. ReasonColumn must stay last, as columnCount() is
    // derived from it; a new column also needs a case in cell() and headerData().
    enum Column {
        TimeColumn,
        SourceColumn,
        PriorityColumn,
        StateColumn,
        TextColumn,
        WhoColumn,
        ReasonColumn
    };

    explicit AlarmTransitionTable(QObject *parent = nullptr);

    void setTransitions(const QList<AlarmTransition> &steps);
    // Refers to the model's own list, so its contents change with the next setTransitions().
    const QList<AlarmTransition> &transitions() const { return steps; }
    static QString stateText(AlarmTransition::State state);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    static QVariant cell(const AlarmTransition &step, int column);

    QList<AlarmTransition> steps;
};
