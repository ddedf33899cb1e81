/*
 * Redraws a trend view from the recorded series on a timer while the window is visible and not
 * paused. A redraw reads the clock of LiveTrends, passes the series with that time as their end,
 * and sets the range to the chosen span before it. The window only reads: hiding or pausing it
 * stops the redraws, not the recording.
 */
#include "trend/livetrendwindow.h"

#include <QDateTime>

#include "trend/livetrends.h"

namespace {

constexpr int refreshMsecs = 500;
constexpr int defaultSpan = 1;

} // namespace

LiveTrendWindow::LiveTrendWindow(LiveTrends *trends, QWidget *parent)
    : QWidget(parent, Qt::Window), trends(trends)
{
    setupUi(this);
    spanBox->addItem(tr("1 minute"), 1);
    spanBox->addItem(tr("10 minutes"), 10);
    spanBox->addItem(tr("60 minutes"), 60);
    spanBox->setCurrentIndex(defaultSpan);
    refreshTimer.setInterval(refreshMsecs);
    connect(&refreshTimer, &QTimer::timeout, this, &LiveTrendWindow::refresh);
    // Connected after the box is filled and preset, since both change the index and would already
    // cause a refresh.
    connect(spanBox, &QComboBox::currentIndexChanged, this, &LiveTrendWindow::refresh);
    connect(pauseButton, &QPushButton::clicked, this, &LiveTrendWindow::togglePause);
    connect(saveButton, &QPushButton::clicked, trendView, &TrendView::saveImageAs);
}

qint64 LiveTrendWindow::spanMsecs() const
{
    // The item data is in minutes: 10 gives 600000.
    return spanBox->currentData().toLongLong() * 60 * 1000;
}

void LiveTrendWindow::refresh()
{
    // Paused, the chart stays where it stood, whatever its span.
    const qint64 now = paused ? pausedAt : trends->now();
    trendView->setTitle(
        tr("Live trend, %1").arg(QDateTime::fromMSecsSinceEpoch(now).date().toString(Qt::ISODate)));
    // Sensors are lines beside the flows; they have no set value.
    const QList<TrendSeries> sensors = trends->sensors();
    // The view takes set values only when there is one per flow, so sensors get empty ones: 4
    // controllers and 2 sensors make 6 and 6.
    trendView->setData(trends->flows() + sensors,
                       trends->setValues() + QList<TrendSeries>(sensors.size()), trends->valves(),
                       now);
    trendView->setRange(now - spanMsecs(), now);
}

void LiveTrendWindow::togglePause()
{
    paused = !paused;
    pauseButton->setText(paused ? tr("&Resume") : tr("&Pause"));
    if (paused) {
        // Freezes at the end of the range last set, not at the time of the click.
        pausedAt = trendView->rangeTo();
        refreshTimer.stop();
        return;
    }
    refresh();
    refreshTimer.start();
}

void LiveTrendWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!paused) {
        refresh();
        refreshTimer.start();
    }
}

void LiveTrendWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    refreshTimer.stop();
}
