/*
 * Builds the trend menu, owns the recorder behind the live window and opens history windows on log
 * files. The recorder is made in the constructor and samples from then on, while the live window
 * is made on first use and kept. The valve names gathered from the plant go along with a log that
 * is opened, to help sort its columns.
 */
#include "trend/trendmenu.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "plant/device.h"
#include "trend/historywindow.h"
#include "trend/livetrends.h"
#include "trend/livetrendwindow.h"
#include "trend/trendlog.h"

TrendMenu::TrendMenu(QMainWindow *window, const QList<Device *> &nodes)
    : QObject(window), window(window), trends(new LiveTrends(nodes, this))
{
    for (const Device *node : nodes)
        if (node->type == Valve)
            valveNames.append(node->dispName);
    auto *menu = new QMenu(tr("&Trends"), window);
    menu->setObjectName(QStringLiteral("menuTrends"));
    QAction *liveAction = menu->addAction(tr("&Live Trends..."), this, &TrendMenu::showLiveTrends);
    liveAction->setObjectName(QStringLiteral("actionLiveTrends"));
    QAction *openAction = menu->addAction(tr("&Open Data Log..."), this, &TrendMenu::openDataLog);
    openAction->setObjectName(QStringLiteral("actionOpenDataLog"));
    // Before a help menu, which stays last.
    QAction *before = nullptr;
    // Without a help menu, before stays null and insertMenu appends at the end.
    for (QAction *action : window->menuBar()->actions())
        if (action->menu() && action->menu()->objectName().contains(QLatin1String("Help")))
            before = action;
    window->menuBar()->insertMenu(before, menu);
}

LiveTrendWindow *TrendMenu::liveWindow()
{
    // Created late without loss, since the samples are in trends and not in the window.
    if (!live)
        live = new LiveTrendWindow(trends, window);
    return live;
}

void TrendMenu::showLiveTrends()
{
    LiveTrendWindow *shown = liveWindow();
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void TrendMenu::openDataLog()
{
    const QString path = QFileDialog::getOpenFileName(
        window, tr("Open Data Log"), QDir::currentPath(), tr("Data logs (*.log);;All files (*)"));
    QString error;
    // An empty path means the dialog was cancelled, which is no error.
    if (!path.isEmpty() && !openDataLogFile(path, &error))
        QMessageBox::warning(window, tr("Open Data Log"), error);
}

HistoryWindow *TrendMenu::openDataLogFile(const QString &path, QString *error)
{
    TrendLog log;
    // A read error after some lines still shows those, and says so.
    if (!log.load(path, valveNames) && log.dataLines == 0) {
        *error = log.errorText;
        return nullptr;
    }
    auto *history = new HistoryWindow(log, window);
    // The window deletes itself on closing, so a caller must not keep the returned pointer beyond
    // that.
    history->setAttribute(Qt::WA_DeleteOnClose);
    history->resize(960, 640);
    history->show();
    return history;
}
