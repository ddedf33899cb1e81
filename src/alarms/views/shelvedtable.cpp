/*
 * Presents the shelf's entries as a read-only table without keeping a copy: the row count and the
 * cells are read from the shelf at each call. A transition signalled by the shelf resets the
 * model, so attached views ask again. The shelf must therefore outlive the model's use, and the
 * order of Column fixes which section shows what.
 */
#include "alarms/views/shelvedtable.h"

#include "alarms/alarmshelf.h"
#include "alarms/views/alarmprioritystyle.h"

ShelvedTable::ShelvedTable(AlarmShelf *shelf, QObject *parent)
    : QAbstractTableModel(parent), shelf(shelf)
{
    // The shelf tells each step; the rows follow it whole.
    connect(shelf, &AlarmShelf::transition, this, [this] {
        // Nothing stands between the two calls because the model stores no rows of its own; a
        // reset also drops a view's selection.
        beginResetModel();
        endResetModel();
    });
}

int ShelvedTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(shelf->entries().size());
}

int ShelvedTable::columnCount(const QModelIndex &parent) const
{
    // Counts from the last enumerator, 5 + 1 = 6; a column added after UntilColumn needs this
    // changed.
    return parent.isValid() ? 0 : UntilColumn + 1;
}

QVariant ShelvedTable::data(const QModelIndex &index, int role) const
{
    // The shelf may have shrunk since the index was made, so the row is checked against the
    // current size.
    if (!index.isValid() || index.row() >= shelf->entries().size())
        return QVariant();
    const AlarmShelf::Entry &entry = shelf->entries().at(index.row());
    if (role == Qt::DecorationRole && index.column() == PriorityColumn)
        return AlarmPriorityStyle::icon(entry.alarm.priority);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case SourceColumn:
        return entry.alarm.source;
    case PriorityColumn:
        return AlarmPriorityStyle::name(entry.alarm.priority);
    case TextColumn:
        return entry.alarm.text;
    case WhoColumn:
        return entry.alarm.who;
    case ReasonColumn:
        return entry.alarm.reason;
    case UntilColumn:
        return entry.until.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    }
    return QVariant();
}

QVariant ShelvedTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case SourceColumn:
        return tr("Source");
    case PriorityColumn:
        return tr("Priority");
    case TextColumn:
        return tr("Text");
    case WhoColumn:
        return tr("Shelved by");
    case ReasonColumn:
        return tr("Reason");
    case UntilColumn:
        return tr("Until");
    }
    return QVariant();
}
