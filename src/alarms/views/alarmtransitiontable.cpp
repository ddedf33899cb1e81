/*
 * Offers a list of alarm transitions to Qt views as a flat, read-only table. setTransitions()
 * swaps the whole list, and data() answers from it, with cell() for the text and
 * AlarmPriorityStyle for the priority's icon. Rows keep the order of the list they came in.
 */
#include "alarms/views/alarmtransitiontable.h"

#include "alarms/views/alarmprioritystyle.h"

AlarmTransitionTable::AlarmTransitionTable(QObject *parent) : QAbstractTableModel(parent) {}

// The list may change only between the two reset calls, which tell views to forget their old
// indexes. Selections are lost with them.
void AlarmTransitionTable::setTransitions(const QList<AlarmTransition> &newSteps)
{
    beginResetModel();
    steps = newSteps;
    endResetModel();
}

QString AlarmTransitionTable::stateText(AlarmTransition::State state)
{
    switch (state) {
    case AlarmTransition::Raised:
        return tr("Raised");
    case AlarmTransition::Cleared:
        return tr("Cleared");
    case AlarmTransition::Acknowledged:
        return tr("Acknowledged");
    case AlarmTransition::Shelved:
        return tr("Shelved");
    case AlarmTransition::Unshelved:
        return tr("Unshelved");
    case AlarmTransition::Suppressed:
        return tr("Out of service");
    case AlarmTransition::Unsuppressed:
        return tr("In service");
    }
    return QString();
}

int AlarmTransitionTable::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows; a cell has no children.
    return parent.isValid() ? 0 : int(steps.size());
}

int AlarmTransitionTable::columnCount(const QModelIndex &parent) const
{
    // Counted from the last column: ReasonColumn is 6, which gives 7.
    return parent.isValid() ? 0 : ReasonColumn + 1;
}

QVariant AlarmTransitionTable::cell(const AlarmTransition &step, int column)
{
    switch (column) {
    case TimeColumn:
        // With the year first and fixed widths, sorting this text also sorts by time.
        return step.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case SourceColumn:
        return step.source;
    case PriorityColumn:
        return AlarmPriorityStyle::name(step.priority);
    case StateColumn:
        return stateText(step.state);
    case TextColumn:
        return step.text;
    case WhoColumn:
        return step.who;
    case ReasonColumn:
        return step.reason;
    }
    return QVariant();
}

QVariant AlarmTransitionTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= steps.size())
        return QVariant();
    const AlarmTransition &step = steps.at(index.row());
    if (role == Qt::DisplayRole)
        return cell(step, index.column());
    // Drawn anew on each request, at icon()'s default size of 16.
    if (role == Qt::DecorationRole && index.column() == PriorityColumn)
        return AlarmPriorityStyle::icon(step.priority);
    return QVariant();
}

QVariant AlarmTransitionTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The base class numbers the rows from 1 and answers the other roles.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TimeColumn:
        return tr("Time");
    case SourceColumn:
        return tr("Source");
    case PriorityColumn:
        return tr("Priority");
    case StateColumn:
        return tr("State");
    case TextColumn:
        return tr("Text");
    case WhoColumn:
        return tr("By");
    case ReasonColumn:
        return tr("Reason");
    }
    return QVariant();
}
