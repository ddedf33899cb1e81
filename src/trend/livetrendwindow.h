#pragma once

#include <QTimer>
#include <QWidget>

#include "ui_livetrendwindow.h"

class LiveTrends;
class TrendView;

// The live trend: the last minutes of what the panel shows, moving with the
// clock until paused.
class LiveTrendWindow : public QWidget, private Ui_LiveTrendWindow
{
    Q_OBJECT

public:
    explicit LiveTrendWindow(LiveTrends *trends, QWidget *parent = nullptr);

    TrendView *view() const { return trendView; }
    bool isPaused() const { return paused; }
    qint64 spanMsecs() const;

public slots:
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void togglePause();

    LiveTrends *trends;
    // A few redraws a second: enough for an eye, cheap for the panel.
    QTimer refreshTimer;
    bool paused = false;
    qint64 pausedAt = 0;
};
