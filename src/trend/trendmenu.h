#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class HistoryWindow;
class LiveTrendWindow;
class LiveTrends;
class QMainWindow;
class Device;

// The window's "Trends" menu: the live trend of the plant, which records from
// the start whether shown or not, and data logs opened from files.
class TrendMenu : public QObject
{
    Q_OBJECT

public:
    TrendMenu(QMainWindow *window, const QList<Device *> &nodes);

    LiveTrends *liveTrends() const { return trends; }
    LiveTrendWindow *liveWindow();

public slots:
    void showLiveTrends();
    void openDataLog();

public:
    // A history window on path, shown; nullptr, with *error, when the file is no data log.
    HistoryWindow *openDataLogFile(const QString &path, QString *error);

private:
    QMainWindow *window;
    LiveTrends *trends;
    LiveTrendWindow *live = nullptr;
    // Lets a log of this plant tell an idle controller from a closed valve.
    QStringList valveNames;
};
