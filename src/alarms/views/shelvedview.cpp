/*
 * Lists the shelf through a ShelvedTable and sends the selected alarms back to be unshelved. The
 * button is enabled only while rows are selected. A click turns the selection into pairs of source
 * and kind and passes each to the hook, if one is set, or else to the shelf; refusals by the hook
 * are gathered into one refused signal.
 */
#include "alarms/views/shelvedview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "alarms/alarmshelf.h"
#include "alarms/views/shelvedtable.h"

ShelvedView::ShelvedView(AlarmShelf *shelf, QWidget *parent) : QWidget(parent), shelf(shelf)
{
    auto *layout = new QVBoxLayout(this);
    view = new QTableView;
    view->setObjectName(QStringLiteral("ShelvedTable"));
    // Owned by this widget, since a table view does not take ownership of its model.
    view->setModel(new ShelvedTable(shelf, this));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(view);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    unshelveButton = new QPushButton(tr("Unshelve"));
    unshelveButton->setObjectName(QStringLiteral("UnshelveButton"));
    buttons->addWidget(unshelveButton);
    layout->addLayout(buttons);
    connect(unshelveButton, &QPushButton::clicked, this, &ShelvedView::unshelveSelected);
    // A reset clears the selection without sending selectionChanged, so the button has to hear of
    // it separately.
    connect(view->model(), &QAbstractItemModel::modelReset, this, &ShelvedView::showButton);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ShelvedView::showButton);
    showButton();
}

void ShelvedView::unshelveSelected()
{
    // Named first: each unshelve changes the rows.
    QList<QPair<QString, QString>> chosen;
    for (const QModelIndex &index : view->selectionModel()->selectedRows()) {
        const AlarmShelf::Entry &entry = shelf->entries().at(index.row());
        chosen.append({entry.alarm.source, entry.alarm.kind});
    }
    QStringList problems;
    for (const auto &alarm : std::as_const(chosen)) {
        QString error;
        // Only the direct way passes the operator's name; the hook gets just source and kind.
        if (!unshelve)
            shelf->unshelve(alarm.first, alarm.second, who);
        else if (!unshelve(alarm.first, alarm.second, &error))
            problems.append(error);
    }
    // Three alarms refused for the same reason give one line, not three.
    problems.removeDuplicates();
    if (!problems.isEmpty())
        emit refused(problems.join(QLatin1Char('\n')));
}

void ShelvedView::showButton()
{
    unshelveButton->setEnabled(view->selectionModel()->hasSelection());
}
