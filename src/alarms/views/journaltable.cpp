/*
 * Holds journal entries for Qt views as a flat, read-only table of at most maxRows rows.
 * setEntries() replaces them all with a model reset, while append() drops rows at the top and adds
 * rows at the bottom, so views can keep their selection and place.
 */
#include "alarms/views/journaltable.h"

JournalTable::JournalTable(QObject *parent) : QAbstractTableModel(parent) {}

void JournalTable::setEntries(const QList<JournalEntry> &entries)
{
    beginResetModel();
    // Keeps the newest, which stand last: of 250000 entries the first 50000 are skipped. A shorter
    // list starts at 0 and is kept whole.
    lines = entries.mid(std::max<qsizetype>(0, entries.size() - maxRows));
    endResetModel();
}

void JournalTable::append(const QList<JournalEntry> &entries)
{
    if (entries.isEmpty())
        return;
    // A batch this big displaces all old rows. Below it, `over` stays smaller than lines.size(),
    // so the removal never runs past the end.
    if (entries.size() >= maxRows) {
        setEntries(entries);
        return;
    }
    // With 199990 lines and 30 new ones `over` is 20, and rows 0 to 19 go.
    const qsizetype over = lines.size() + entries.size() - maxRows;
    if (over > 0) {
        beginRemoveRows(QModelIndex(), 0, int(over) - 1);
        lines.remove(0, over);
        endRemoveRows();
    }
    // Counted after the removal, with the last row included: 199970 to 199999 in that example.
    beginInsertRows(QModelIndex(), int(lines.size()), int(lines.size() + entries.size()) - 1);
    lines.append(entries);
    endInsertRows();
}

QString JournalTable::kindText(JournalEntry::Kind kind)
{
    switch (kind) {
    case JournalEntry::Alarm:
        return tr("alarm");
    case JournalEntry::Operator:
        return tr("operator");
    case JournalEntry::Request:
        return tr("request");
    case JournalEntry::Sequence:
        return tr("sequence");
    case JournalEntry::Configuration:
        return tr("configuration");
    case JournalEntry::Other:
        return tr("other");
    }
    return QString();
}

int JournalTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(lines.size());
}

int JournalTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TextColumn + 1;
}

QVariant JournalTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= lines.size() || role != Qt::DisplayRole)
        return QVariant();
    const JournalEntry &line = lines.at(index.row());
    switch (index.column()) {
    case TimeColumn:
        return line.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    case KindColumn:
        return kindText(line.kind);
    case TextColumn:
        return line.text;
    }
    return QVariant();
}

QVariant JournalTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TimeColumn:
        return tr("Time");
    case KindColumn:
        return tr("Kind");
    case TextColumn:
        return tr("Text");
    }
    return QVariant();
}
