#pragma once

#include <QWidget>

#include "alarms/alarmtransition.h"
#include "ui_alarmwindow.h"

class AlarmHistory;
class AlarmModel;
class ShelvedView;

// The alarm list: a window of its own that leaves the panel usable, with the
// shelved alarms and, where there is one, the history on tabs of their own.
class AlarmWindow : public QWidget, private Ui_AlarmWindow
{
    Q_OBJECT

public:
    AlarmWindow(AlarmModel *model, QWidget *owner, AlarmHistory *history = nullptr);

    ShelvedView *shelvedView() const { return shelvedTab; }

public slots:
    void setSounding(bool sounding);
    void shelveSelected();

signals:
    void silenceAsked();

private slots:
    void acknowledgeSelected();
    void showButtons();

private:
    QList<int> selectedRows() const;
    void shelve(const QList<AlarmTransition> &chosen, int minutes, const QString &reason);
    void showProblems(const QString &title, const QString &problems);

    AlarmModel *model;
    ShelvedView *shelvedTab;
};
