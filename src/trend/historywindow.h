#pragma once

#include <QWidget>

#include "trend/trendlog.h"
#include "ui_historywindow.h"

class TrendView;

// A data log of any day and any plant, drawn the way the live trend is.
class HistoryWindow : public QWidget, private Ui_HistoryWindow
{
    Q_OBJECT

public:
    HistoryWindow(const TrendLog &log, QWidget *parent = nullptr);

    TrendView *view() const { return trendView; }
    QString info() const { return infoLabel->text(); }

private:
    void showWholeLog();

    TrendLog log;
};
