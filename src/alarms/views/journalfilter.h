#pragma once

#include <QSortFilterProxyModel>

// The journal lines of one kind (or every kind) whose text holds a part.
class JournalFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit JournalFilter(QObject *parent = nullptr);

    // -1: every kind.
    void setKind(int kind);
    void setTextPart(const QString &part);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int kind = -1;
    QString part;
};
