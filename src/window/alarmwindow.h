#pragma once

#include <QWidget>

#include "ui_alarmwindow.h"

class AlarmModel;

// The alarm list: a window of its own that leaves the panel usable.
class AlarmWindow : public QWidget, private Ui_AlarmWindow
{
    Q_OBJECT

public:
    AlarmWindow(AlarmModel *model, QWidget *owner);

private slots:
    void acknowledgeSelected();
    void showButtons();

private:
    AlarmModel *model;
};
