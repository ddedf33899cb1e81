#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class AlarmHistory;
class QMainWindow;
class QMenu;
class QWidget;

// The alarm windows that need no alarm list: "Alarms" > "Alarm History..."
// and "Alarm Statistics...", and "View" > "Journal...", put into the main
// window's menus. The windows go with this object.
class AlarmMenu : public QObject
{
    Q_OBJECT

public:
    AlarmMenu(QMainWindow *window, AlarmHistory *history,
              const QString &journalPath = QStringLiteral("log.log"));
    ~AlarmMenu() override;

public slots:
    void showHistory();
    void showStatistics();
    void showJournal();

private:
    QMenu *alarmsMenu();
    static void bringUp(QWidget *shown);

    QMainWindow *window;
    AlarmHistory *history;
    QString journalPath;
    QPointer<QWidget> historyWindow;
    QPointer<QWidget> statisticsWindow;
    QPointer<QWidget> journalWindow;
};
