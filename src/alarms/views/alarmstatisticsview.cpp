/*
 * Shows alarm statistics as a bar chart, a line of averages and four tables. refresh() queries the
 * history, has AlarmStatistics::compute() work on the transitions and gives the outcome to
 * showResult(), which rebuilds the chart's series and axes and refills the tables. The constructor
 * makes all the widgets before its own call of refresh(), since showResult() writes to them
 * unchecked. History and clock are plain pointers that this class does not delete; both must be
 * alive at each refresh.
 */
#include "alarms/views/alarmstatisticsview.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include "alarms/alarmhistory.h"
#include "alarms/views/alarmprioritystyle.h"

namespace {

QString number(double value)
{
    return QString::number(value, 'f', 1);
}

// A level dashed line across the whole chart. Bar n is centred on n and its slot is one unit wide,
// so the line runs from -0.5, the left edge of slot 0, to barCount - 0.5, the right edge of the
// last. The caller owns the line until the chart takes it over.
QLineSeries *mark(const QString &name, double rate, const QColor &colour)
{
    auto *line = new QLineSeries;
    line->setName(name);
    line->append(-0.5, rate);
    line->append(AlarmStatistics::barCount - 0.5, rate);
    line->setPen(QPen(colour, 2, Qt::DashLine));
    return line;
}

QList<QStringList> countRows(const QList<AlarmStatistics::Count> &counts)
{
    QList<QStringList> rows;
    for (const AlarmStatistics::Count &c : counts)
        rows.append({c.source, QString::number(c.count)});
    return rows;
}

} // namespace

AlarmStatisticsView::AlarmStatisticsView(AlarmHistory *history, const AlarmClock *clock,
                                         QWidget *parent)
    : QWidget(parent), history(history), clock(clock)
{
    setWindowTitle(tr("Alarm Statistics"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chartView(), 2);
    auto *row = new QHBoxLayout;
    averages = new QLabel;
    averages->setObjectName(QStringLiteral("StatisticsAverages"));
    row->addWidget(averages, 1);
    auto *refreshButton = new QPushButton(tr("Refresh"));
    row->addWidget(refreshButton);
    layout->addLayout(row);

    auto *grid = new QGridLayout;
    top = newTable("StatisticsTop", {tr("Source"), tr("Alarms")});
    chattering = newTable("StatisticsChattering", {tr("Source"), tr("Most in a minute")});
    standing = newTable("StatisticsStanding", {tr("Since"), tr("Source"), tr("Text")});
    mix = newTable("StatisticsMix", {tr("Priority"), tr("Alarms"), tr("Share"), tr("Aim")});
    const QList<QPair<QString, QTableWidget *>> boxes{
        {tr("Top ten sources"), top},
        {tr("Chattering (3 or more within a minute)"), chattering},
        {tr("Standing (longer than 24 hours)"), standing},
        {tr("Priority mix"), mix}};
    // Fills the grid row by row, two boxes wide: box 2 goes to row 1, column 0, and box 3 to row
    // 1, column 1.
    for (int i = 0; i < boxes.size(); ++i) {
        auto *box = new QGroupBox(boxes.at(i).first);
        auto *inner = new QVBoxLayout(box);
        inner->addWidget(boxes.at(i).second);
        grid->addWidget(box, i / 2, i % 2);
    }
    layout->addLayout(grid, 1);
    connect(refreshButton, &QPushButton::clicked, this, &AlarmStatisticsView::refresh);
    // Has to stay last: it fills the chart, label and tables made above.
    refresh();
}

// Sets `barChart`, which stays without series and axes until showResult() adds them. The returned
// view owns the chart.
QWidget *AlarmStatisticsView::chartView()
{
    barChart = new QChart;
    barChart->setTitle(tr("Alarms per 10 minutes, last 24 hours"));
    barChart->legend()->setAlignment(Qt::AlignBottom);
    auto *view = new QChartView(barChart);
    view->setObjectName(QStringLiteral("StatisticsChart"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(220);
    return view;
}

QTableWidget *AlarmStatisticsView::newTable(const char *name, const QStringList &headers)
{
    auto *table = new QTableWidget(0, int(headers.size()));
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

// Makes the table match `rows` exactly: setRowCount() drops surplus rows, and setItem() deletes
// the item it replaces. The table owns the new items. A row must not have more cells than the
// table has columns.
void AlarmStatisticsView::fill(QTableWidget *table, const QList<QStringList> &rows)
{
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            table->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
    table->resizeColumnsToContents();
}

void AlarmStatisticsView::refresh()
{
    AlarmHistory::Filter filter;
    // Reaches back the full `days`, not just the 24 hours of the chart, because the same steps
    // also feed the figures compute() works out over `days`.
    filter.from = clock->now().addDays(-days);
    filter.limit = 1000000;
    QList<AlarmTransition> steps = history->query(filter);
    // compute() gets the steps in the opposite order to the one query() returns.
    std::reverse(steps.begin(), steps.end());
    showResult(AlarmStatistics::compute(steps, clock->now(), days));
}

// Can be called again and again: the old series and axes go first, then new ones are built. Series
// and axes must both be in the chart before they are attached to each other, hence the loop over
// the series after addAxis().
void AlarmStatisticsView::showResult(const AlarmStatistics::Result &result)
{
    barChart->removeAllSeries();
    // Series go with removeAllSeries(); removed axes come back to the caller.
    for (QAbstractAxis *axis : barChart->axes()) {
        barChart->removeAxis(axis);
        delete axis;
    }
    auto *set = new QBarSet(tr("Alarms raised"));
    int highest = 0;
    for (const int value : result.perTenMinutes) {
        *set << value;
        highest = std::max(highest, value);
    }
    set->setColor(QColor(90, 110, 140));
    auto *bars = new QBarSeries;
    bars->append(set);
    bars->setBarWidth(0.9);
    barChart->addSeries(bars);
    QLineSeries *acceptable =
        mark(tr("Acceptable (1 per 10 min)"), AlarmStatistics::acceptableRate, QColor(0, 140, 0));
    QLineSeries *flood =
        mark(tr("Flood (more than 10 per 10 min)"), AlarmStatistics::floodRate, QColor(210, 0, 0));
    barChart->addSeries(acceptable);
    barChart->addSeries(flood);

    // A label every two hours at the start of its bar.
    auto *x = new QCategoryAxis;
    // Puts each label at its category's end value instead of in the middle of the category.
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setRange(-0.5, AlarmStatistics::barCount - 0.5);
    x->setStartValue(-0.5);
    // Twelve ten-minute bars make two hours. The label for bar 12 sits at 11.5, where that bar's
    // slot begins, and shows `from` plus 12 bars. The start of the chart gets no label: over 24
    // hours both ends read the same hh:mm, and a category axis needs unique labels.
    for (int bar = 12; bar <= AlarmStatistics::barCount; bar += 12)
        x->append(result.from.addSecs(bar * AlarmStatistics::barSeconds)
                      .toString(QStringLiteral("hh:mm")),
                  bar - 0.5);
    auto *y = new QValueAxis;
    // Keeps the flood mark in view on quiet days and leaves room above the tallest bar: with a
    // floodRate of 10, a highest bar of 3 gives a top of 12, one of 25 gives 27.
    y->setRange(0, std::max(highest, AlarmStatistics::floodRate) + 2);
    y->setLabelFormat(QStringLiteral("%d"));
    barChart->addAxis(x, Qt::AlignBottom);
    barChart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *series : barChart->series()) {
        // Bars and marks share both axes; otherwise the marks would not be drawn to the scale of
        // the bars.
        series->attachAxis(x);
        series->attachAxis(y);
    }

    averages->setText(tr("Raised in the last 24 hours: %1. Average: %2 per hour, %3 per day.")
                          .arg(result.raised)
                          .arg(number(result.perHour), number(result.perDay)));
    fill(top, countRows(result.topSources));
    fill(chattering, countRows(result.chattering));
    QList<QStringList> standingRows;
    for (const AlarmStatistics::Standing &s : result.standing)
        standingRows.append(
            {s.since.toString(QStringLiteral("yyyy-MM-dd hh:mm")), s.source, s.text});
    fill(standing, standingRows);
    QList<QStringList> mixRows;
    // share() and targetShare get a percent sign without scaling, so both have to be percentages
    // already: 5, not 0.05.
    for (const auto p : {AlarmTransition::High, AlarmTransition::Medium, AlarmTransition::Low})
        mixRows.append({AlarmPriorityStyle::name(p), QString::number(result.byPriority[p]),
                        number(result.share(p)) + QLatin1Char('%'),
                        number(AlarmStatistics::targetShare[p]) + QLatin1Char('%')});
    fill(mix, mixRows);
    // The row number is cast to a priority, so the row order above must match the enum's values
    // counted from 0, or icons land beside the wrong names. It must follow fill(), which replaces
    // the items.
    for (int r = 0; r < mix->rowCount(); ++r)
        mix->item(r, 0)->setIcon(AlarmPriorityStyle::icon(AlarmTransition::Priority(r)));
}
