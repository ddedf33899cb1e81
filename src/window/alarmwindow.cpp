#include "window/alarmwindow.h"

#include <algorithm>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>

#include "alarms/alarmshelf.h"
#include "alarms/views/alarmhistoryview.h"
#include "alarms/views/shelvedialog.h"
#include "alarms/views/shelvedview.h"
#include "window/alarmmodel.h"

AlarmWindow::AlarmWindow(AlarmModel *model, QWidget *owner, AlarmHistory *history)
    : QWidget(owner, Qt::Window), model(model)
{
    setupUi(this);
    AlarmTable->setModel(model);
    AlarmTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    AlarmTable->horizontalHeader()->setStretchLastSection(true);
    shelvedTab = new ShelvedView(model->shelf());
    shelvedTab->setObjectName(QStringLiteral("ShelvedTab"));
    shelvedTab->setUnshelve([model](const QString &source, const QString &kind, QString *error) {
        return model->unshelve(source, kind, error);
    });
    connect(shelvedTab, &ShelvedView::refused, this,
            [this](const QString &reasons) { showProblems(tr("Unshelve Alarms"), reasons); });
    AlarmTabs->addTab(shelvedTab, tr("Shelved"));
    if (history) {
        auto *historyTab = new AlarmHistoryView(history);
        historyTab->setObjectName(QStringLiteral("HistoryTab"));
        AlarmTabs->addTab(historyTab, tr("History"));
        connect(AlarmTabs, &QTabWidget::currentChanged, historyTab, [this, historyTab] {
            if (AlarmTabs->currentWidget() == historyTab)
                historyTab->refresh();
        });
    }
    SilenceB->setEnabled(false);
    connect(SilenceB, &QPushButton::clicked, this, &AlarmWindow::silenceAsked);
    connect(ShelveB, &QPushButton::clicked, this, &AlarmWindow::shelveSelected);
    connect(AcknowledgeB, &QPushButton::clicked, this, &AlarmWindow::acknowledgeSelected);
    connect(AcknowledgeAllB, &QPushButton::clicked, model, &AlarmModel::acknowledgeAll);
    connect(model, &AlarmModel::alarmsChanged, this, &AlarmWindow::showButtons);
    connect(AlarmTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AlarmWindow::showButtons);
    showButtons();
}

void AlarmWindow::setSounding(bool sounding)
{
    SilenceB->setEnabled(sounding);
}

QList<int> AlarmWindow::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : AlarmTable->selectionModel()->selectedRows())
        rows.append(index.row());
    // From the last row up: acknowledging or shelving an alarm may remove its row.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    return rows;
}

void AlarmWindow::acknowledgeSelected()
{
    for (const int row : selectedRows())
        model->acknowledge(row);
}

void AlarmWindow::shelveSelected()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // Named by source and kind: the rows may move while the dialog is open.
    const QList<AlarmTransition> listed = model->listed();
    QList<AlarmTransition> chosen;
    QStringList named;
    for (const int row : rows) {
        chosen.append(listed.at(row));
        named.append(QStringLiteral("[%1] %2").arg(
            model->index(row, AlarmModel::SourceColumn).data().toString(),
            model->index(row, AlarmModel::TextColumn).data().toString()));
    }
    const AlarmShelf::Options &options = model->shelf()->options();
    auto *dialog = new ShelveDialog(named, options.defaultMinutes, options.maxMinutes, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, chosen] { shelve(chosen, dialog->minutes(), dialog->reason()); });
    dialog->open();
}

void AlarmWindow::shelve(const QList<AlarmTransition> &chosen, int minutes, const QString &reason)
{
    QStringList problems;
    for (const AlarmTransition &alarm : chosen) {
        QString error;
        if (!model->shelve(model->rowOf(alarm.source, alarm.kind), minutes, reason, &error))
            problems.append(error);
    }
    problems.removeDuplicates();
    if (!problems.isEmpty())
        showProblems(tr("Shelve Alarms"), problems.join(QLatin1Char('\n')));
}

void AlarmWindow::showProblems(const QString &title, const QString &problems)
{
    auto *box = new QMessageBox(QMessageBox::Warning, title, problems, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void AlarmWindow::showButtons()
{
    const QList<int> rows = selectedRows();
    AcknowledgeB->setEnabled(std::any_of(rows.cbegin(), rows.cend(),
                                         [this](int row) { return model->isUnacknowledged(row); }));
    ShelveB->setEnabled(!rows.isEmpty());
    AcknowledgeAllB->setEnabled(model->unacknowledgedCount() > 0);
}
