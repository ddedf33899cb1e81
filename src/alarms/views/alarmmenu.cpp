/*
 * Adds the alarm history, statistics and journal to the main window's menus and opens a window for
 * each. The constructor only builds the menus; a window is made when its action is first chosen,
 * then kept and brought up again by later choices. The destructor deletes these windows itself
 * rather than leaving them to the main window.
 */
#include "alarms/views/alarmmenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "alarms/views/alarmhistoryview.h"
#include "alarms/views/alarmstatisticsview.h"
#include "alarms/views/journalview.h"

namespace {

// Before a help menu, which stays last.
QAction *helpMenu(QMenuBar *bar)
{
    // Found by object name, not by title, so a translated menu is recognised as well. Without one
    // the null result makes insertMenu() append at the end.
    for (QAction *action : bar->actions())
        if (action->menu() && action->menu()->objectName().contains(QLatin1String("Help")))
            return action;
    return nullptr;
}

QWidget *ownWindow(QWidget *content, QWidget *owner, const QString &title)
{
    // Qt::Window gives the frame a window of its own although it has a parent; the parent still
    // deletes it with its other children.
    auto *frame = new QWidget(owner, Qt::Window);
    frame->setWindowTitle(title);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the frame the parent of the content, so both go together.
    layout->addWidget(content);
    frame->resize(900, 600);
    return frame;
}

} // namespace

AlarmMenu::AlarmMenu(QMainWindow *window, AlarmHistory *history, const QString &journalPath)
    : window(window), history(history), journalPath(journalPath)
{
    QMenu *alarms = alarmsMenu();
    alarms->addSeparator();
    alarms->addAction(tr("Alarm &History..."), this, &AlarmMenu::showHistory)
        ->setObjectName(QStringLiteral("actionAlarmHistory"));
    alarms->addAction(tr("Alarm &Statistics..."), this, &AlarmMenu::showStatistics)
        ->setObjectName(QStringLiteral("actionAlarmStatistics"));
    auto *view = new QMenu(tr("&View"), window);
    view->setObjectName(QStringLiteral("menuView"));
    view->addAction(tr("&Journal..."), this, &AlarmMenu::showJournal)
        ->setObjectName(QStringLiteral("actionJournal"));
    window->menuBar()->insertMenu(helpMenu(window->menuBar()), view);
}

AlarmMenu::~AlarmMenu()
{
    // They show the history, which may go before the main window does.
    delete historyWindow;
    delete statisticsWindow;
    delete journalWindow;
}

QMenu *AlarmMenu::alarmsMenu()
{
    // A menu of this name already in the menu bar is extended, so the alarm actions stay in one
    // place.
    if (auto *menu = window->menuBar()->findChild<QMenu *>(QStringLiteral("menuAlarms")))
        return menu;
    auto *menu = new QMenu(tr("&Alarms"), window);
    menu->setObjectName(QStringLiteral("menuAlarms"));
    window->menuBar()->insertMenu(helpMenu(window->menuBar()), menu);
    return menu;
}

void AlarmMenu::showHistory()
{
    // The view inside renews itself whenever the history records something, so showing it again
    // needs no refresh.
    if (!historyWindow)
        historyWindow = ownWindow(new AlarmHistoryView(history), window, tr("Alarm History"));
    bringUp(historyWindow);
}

void AlarmMenu::showStatistics()
{
    // A window opened before still has the figures of that time, so they are worked out again
    // before it is shown.
    if (!statisticsWindow)
        statisticsWindow =
            ownWindow(new AlarmStatisticsView(history), window, tr("Alarm Statistics"));
    else
        statisticsWindow->findChild<AlarmStatisticsView *>()->refresh();
    bringUp(statisticsWindow);
}

void AlarmMenu::showJournal()
{
    if (!journalWindow)
        journalWindow = new JournalView(journalPath, window);
    bringUp(journalWindow);
}

void AlarmMenu::bringUp(QWidget *shown)
{
    // Shown first, as a hidden window can be neither raised nor activated; the other two steps
    // bring up one that is open behind others and give it the keyboard.
    shown->show();
    shown->raise();
    shown->activateWindow();
}
