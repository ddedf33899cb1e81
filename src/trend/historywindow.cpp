/*
 * Shows a loaded data log in a window of its own: a summary line, and a zoomable trend that can be
 * set back to the whole log or saved as an image. The log arrives already read, so the constructor
 * only describes it and hands its series to the view.
 */
#include "trend/historywindow.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

QString localText(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

HistoryWindow::HistoryWindow(const TrendLog &trendLog, QWidget *parent)
    : QWidget(parent, Qt::Window), log(trendLog)
{
    // Creates the label, view and buttons used below, so it comes first.
    setupUi(this);
    setWindowTitle(tr("Data Log %1").arg(QFileInfo(log.path).fileName()));
    QString text = log.dataLines > 0 ? tr("%1 data lines, %2 to %3")
                                           .arg(log.dataLines)
                                           .arg(localText(log.firstMsecs), localText(log.lastMsecs))
                                     : tr("no data lines");
    if (log.skippedLines > 0)
        text +=
            QStringLiteral("; ") + tr("%1 lines skipped: they do not parse").arg(log.skippedLines);
    // A log that failed part way shows its error beside the lines it did yield.
    if (!log.errorText.isEmpty())
        text += QStringLiteral("; ") + log.errorText;
    infoLabel->setText(text);
    trendView->setZoomable(true);
    trendView->setTitle(log.title());
    trendView->setData(log.flows + log.sensors, {}, log.valves, log.lastMsecs);
    showWholeLog();
    connect(wholeButton, &QPushButton::clicked, this, &HistoryWindow::showWholeLog);
    connect(saveButton, &QPushButton::clicked, trendView, &TrendView::saveImageAs);
}

void HistoryWindow::showWholeLog()
{
    // At least one second wide: a log with a single line has equal first and last times and would
    // give an empty range. Without data, the last hour up to now is shown.
    if (log.dataLines > 0)
        trendView->setRange(log.firstMsecs, std::max(log.lastMsecs, log.firstMsecs + 1000));
    else
        trendView->setRange(QDateTime::currentMSecsSinceEpoch() - 3600 * 1000,
                            QDateTime::currentMSecsSinceEpoch());
}
