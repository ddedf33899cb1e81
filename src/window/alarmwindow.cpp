#include "window/alarmwindow.h"

#include <algorithm>

#include <QHeaderView>
#include <QItemSelectionModel>

#include "window/alarmmodel.h"

AlarmWindow::AlarmWindow(AlarmModel *model, QWidget *owner)
    : QWidget(owner, Qt::Window), model(model)
{
    setupUi(this);
    AlarmTable->setModel(model);
    AlarmTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    AlarmTable->horizontalHeader()->setStretchLastSection(true);
    connect(AcknowledgeB, &QPushButton::clicked, this, &AlarmWindow::acknowledgeSelected);
    connect(AcknowledgeAllB, &QPushButton::clicked, model, &AlarmModel::acknowledgeAll);
    connect(model, &AlarmModel::alarmsChanged, this, &AlarmWindow::showButtons);
    connect(AlarmTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AlarmWindow::showButtons);
    showButtons();
}

void AlarmWindow::acknowledgeSelected()
{
    QList<int> rows;
    for (const QModelIndex &index : AlarmTable->selectionModel()->selectedRows())
        rows.append(index.row());
    // From the last row up: acknowledging a cleared alarm removes its row.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int row : std::as_const(rows))
        model->acknowledge(row);
}

void AlarmWindow::showButtons()
{
    AcknowledgeB->setEnabled(AlarmTable->selectionModel()->hasSelection());
    AcknowledgeAllB->setEnabled(model->unacknowledgedCount() > 0);
}
