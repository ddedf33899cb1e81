/*
 * Lets a journal row through when both its kind and its text match, and filters again after each
 * change of either condition.
 */
#include "alarms/views/journalfilter.h"

#include "alarms/views/journaltable.h"

JournalFilter::JournalFilter(QObject *parent) : QSortFilterProxyModel(parent) {}

void JournalFilter::setKind(int newKind)
{
    kind = newKind;
    invalidateFilter();
}

void JournalFilter::setTextPart(const QString &newPart)
{
    part = newPart;
    invalidateFilter();
}

bool JournalFilter::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    // The cast is unchecked: the source model must be a JournalTable.
    const auto *table = static_cast<const JournalTable *>(sourceModel());
    const JournalEntry &entry = table->entry(sourceRow);
    // An empty part matches every text.
    return (kind < 0 || entry.kind == kind) && entry.text.contains(part, Qt::CaseInsensitive);
}
