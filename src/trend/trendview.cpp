/*
 * Draws flows with their set values as lines in one chart and valves as strips in a second one
 * below, over a common time range. Setting data or a range stores it and schedules one redraw,
 * which reduces the series to the plot's width, fits the axes and then lines up the two plots.
 * Chart series are rebuilt only when names change, and handlers find their data by index, so the
 * lists of names, data and chart series must stay in the same order. A zoom by mouse comes back
 * through the flow chart's time axis and becomes the new range.
 */
#include "trend/trendview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QCursor>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include "trend/trendreduction.h"

namespace {

constexpr int baseMargin = 4;
// A valve's strip inside its lane: closed at the bottom, open at the top.
constexpr double stripBottom = 0.15;
constexpr double stripHeight = 0.7;

QString timeFormat(qint64 span)
{
    if (span <= 30 * 60 * 1000)
        return QStringLiteral("hh:mm:ss");
    if (span <= 2 * 24 * 3600 * 1000LL)
        return QStringLiteral("hh:mm");
    return QStringLiteral("MM-dd hh:mm");
}

// Widens low and high rather than setting them, so one pair can collect several lines; the caller
// seeds it with plus and minus infinity.
void rangeOf(const QList<QPointF> &points, double *low, double *high)
{
    for (const QPointF &point : points) {
        *low = std::min(*low, point.y());
        *high = std::max(*high, point.y());
    }
}

QDateTime local(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs);
}

} // namespace

TrendView::TrendView(QWidget *parent) : QWidget(parent)
{
    createCharts();
}

TrendView::~TrendView() = default;

QColor TrendView::flowColor(int controller)
{
    // Distinct at a glance and on a white ground; beyond ten the hues turn.
    static const QColor palette[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28),
                                     QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e),
                                     QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                     QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
                                     QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf)};
    constexpr int count = int(sizeof(palette) / sizeof(palette[0]));
    const QColor base = palette[controller % count];
    // Controller 12 takes palette entry 2 with its hue turned by 37 degrees. The index must not be
    // negative.
    const int turn = controller / count;
    if (turn == 0)
        return base;
    return QColor::fromHsv((base.hsvHue() + 37 * turn) % 360, base.hsvSaturation(), base.value());
}

QColor TrendView::openValveColor()
{
    return QColor(0x5b, 0x8d, 0xb8);
}

QChart *TrendView::flowChart() const
{
    return flows;
}

void TrendView::createCharts()
{
    flows = new QChart;
    flows->setMargins(QMargins(baseMargin, baseMargin, baseMargin, baseMargin));
    flows->legend()->setAlignment(Qt::AlignTop);
    flowTime = new QDateTimeAxis;
    flowAxis = new QValueAxis;
    // Writes to flowAxis, so it comes after the axis is created.
    setFlowUnit(QStringLiteral("sccm"));
    flows->addAxis(flowTime, Qt::AlignBottom);
    flows->addAxis(flowAxis, Qt::AlignLeft);
    flowView = new QChartView(flows);
    flowView->setRenderHint(QPainter::Antialiasing);

    valves = new QChart;
    valves->setMargins(QMargins(baseMargin, baseMargin, baseMargin, baseMargin));
    valves->legend()->hide();
    valveTime = new QDateTimeAxis;
    valveLanes = new QCategoryAxis;
    valveLanes->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    valves->addAxis(valveTime, Qt::AlignBottom);
    valves->addAxis(valveLanes, Qt::AlignLeft);
    valveView = new QChartView(valves);
    valveView->setRenderHint(QPainter::Antialiasing);
    // Stays hidden until rebuild gets valves to show.
    valveView->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(flowView);
    layout->addWidget(valveView);

    // Fires for the user's zoom and for redraw's own setRange alike; the drawing flag tells them
    // apart.
    connect(flowTime, &QDateTimeAxis::rangeChanged, this, &TrendView::takeZoom);
}

void TrendView::setZoomable(bool zoomable)
{
    // The band is horizontal, so a zoom picks a time span while the flow axis keeps fitting
    // itself.
    flowView->setRubberBand(zoomable ? QChartView::HorizontalRubberBand : QChartView::NoRubberBand);
}

void TrendView::setData(const QList<TrendSeries> &flowSeries, const QList<TrendSeries> &setValues,
                        const QList<TrendSeries> &valveSeries, qint64 end)
{
    // Set values belong to flows by index, so a list of another length is dropped as a whole.
    const bool withSetValues = !setValues.isEmpty() && setValues.size() == flowSeries.size();
    // Chart series and data change together before the deferred redraw, which reads both by the
    // same index.
    rebuild(flowSeries, withSetValues, valveSeries);
    flowData = flowSeries;
    setValueData = withSetValues ? setValues : QList<TrendSeries>();
    valveData = valveSeries;
    endMsecs = end;
    scheduleRedraw();
}

void TrendView::setRange(qint64 fromMsecs, qint64 toMsecs)
{
    from = fromMsecs;
    // At least one millisecond, as the reduction draws nothing for an empty range.
    to = std::max(toMsecs, fromMsecs + 1);
    scheduleRedraw();
}

void TrendView::rebuild(const QList<TrendSeries> &flowSeries, bool withSetValues,
                        const QList<TrendSeries> &valveSeries)
{
    QStringList newFlowNames;
    for (const TrendSeries &series : flowSeries)
        newFlowNames.append(series.name);
    QStringList newValveNames;
    for (const TrendSeries &series : valveSeries)
        newValveNames.append(series.name);
    // A live refresh brings the same names twice a second; keeping the series saves work and
    // leaves the lines hidden by the user hidden.
    if (newFlowNames == flowNames && newValveNames == valveNames && withSetValues == hasSetValues)
        return;
    // The charts delete their series here, so the pointers held in controllers and strips must go
    // too.
    flows->removeAllSeries();
    valves->removeAllSeries();
    controllers.clear();
    strips.clear();
    flowNames = newFlowNames;
    valveNames = newValveNames;
    hasSetValues = withSetValues;
    for (int i = 0; i < flowNames.size(); ++i)
        addController(i, flowNames.at(i), withSetValues);
    for (const QString &label : valveLanes->categoriesLabels())
        valveLanes->remove(label);
    valveLanes->setStartValue(0);
    // Lane 0 is at the bottom, so names are taken from the last: with V1, V2 and V3, V3 gets lane
    // 0 and V1 lane 2 at the top.
    for (int lane = 0; lane < valveNames.size(); ++lane)
        addValve(lane, valveNames.at(valveNames.size() - 1 - lane));
    // Without valves the range is still 0 to 1, not empty.
    valveLanes->setRange(0, std::max<qsizetype>(valveNames.size(), 1));
    valveView->setVisible(!valveNames.isEmpty());
    // The strips' time axis serves both.
    flowTime->setLabelsVisible(valveNames.isEmpty());
    fitValveStrips();
}

void TrendView::addController(int index, const QString &name, bool withSetValue)
{
    Controller controller;
    controller.flow = new QLineSeries;
    controller.flow->setName(name);
    controller.flow->setPen(QPen(flowColor(index), 2));
    // A series must be in the chart before axes can be attached and before it has a legend marker.
    flows->addSeries(controller.flow);
    controller.flow->attachAxis(flowTime);
    controller.flow->attachAxis(flowAxis);
    // Reads name and data when the pointer arrives, not when connected, so the tip follows the
    // latest data.
    connect(controller.flow, &QLineSeries::hovered, this, [this, index](QPointF point, bool on) {
        if (on)
            showValue(flowNames.value(index), flowData, index, point, false);
    });
    const QList<QLegendMarker *> markers = flows->legend()->markers(controller.flow);
    for (QLegendMarker *marker : markers)
        connect(marker, &QLegendMarker::clicked, this, [this, index] { toggleController(index); });
    if (withSetValue) {
        controller.setValue = new QLineSeries;
        const QString setName = tr("%1 set value").arg(name);
        controller.setValue->setName(setName);
        controller.setValue->setPen(QPen(flowColor(index), 1.5, Qt::DashLine));
        flows->addSeries(controller.setValue);
        controller.setValue->attachAxis(flowTime);
        controller.setValue->attachAxis(flowAxis);
        // One legend entry serves both lines; clicking the flow's marker toggles the set value
        // with it.
        for (QLegendMarker *marker : flows->legend()->markers(controller.setValue))
            marker->setVisible(false);
        connect(controller.setValue, &QLineSeries::hovered, this,
                [this, index, setName](QPointF point, bool on) {
                    if (on)
                        showValue(setName, setValueData, index, point, false);
                });
    }
    controllers.append(controller);
}

void TrendView::addValve(int lane, const QString &name)
{
    ValveStrip strip;
    strip.upper = new QLineSeries(this);
    strip.lower = new QLineSeries(this);
    strip.area = new QAreaSeries(strip.upper, strip.lower);
    strip.area->setName(name);
    strip.area->setPen(QPen(openValveColor().darker(130), 1));
    strip.area->setBrush(openValveColor());
    valves->addSeries(strip.area);
    strip.area->attachAxis(valveTime);
    strip.area->attachAxis(valveLanes);
    // Turns the lane back into the valve's place in the data: of three valves, lane 0 is index 2.
    const int index = int(valveNames.size()) - 1 - lane;
    connect(strip.area, &QAreaSeries::hovered, this, [this, index](QPointF point, bool on) {
        if (on)
            showValue(valveNames.value(index), valveData, index, point, true);
    });
    // Lane labels must differ; a repeated name gets trailing blanks.
    QString label = name;
    while (valveLanes->categoriesLabels().contains(label))
        label += QLatin1Char(' ');
    // Puts the label at mid-lane. Categories must be appended with rising values, which the
    // bottom-up order of lanes ensures.
    valveLanes->append(label, lane + 0.5);
    // Lanes arrive with the last valve first, so prepending makes strips match valveData by index.
    strips.prepend(strip);
}

void TrendView::toggleController(int index)
{
    Controller &controller = controllers[index];
    const bool visible = !controller.flow->isVisible();
    controller.flow->setVisible(visible);
    if (controller.setValue)
        controller.setValue->setVisible(visible);
    for (QLegendMarker *marker : flows->legend()->markers(controller.flow)) {
        // Hiding a series hides its marker too; it is brought back, with a paler label, so that
        // another click can show the line again.
        marker->setVisible(true);
        QBrush label = marker->labelBrush();
        QColor color = label.color();
        color.setAlphaF(visible ? 1.0 : 0.4);
        label.setColor(color);
        marker->setLabelBrush(label);
    }
    // The flow axis is fitted to visible lines, so its range may change.
    scheduleRedraw();
}

void TrendView::scheduleRedraw()
{
    // Several changes in one turn of the event loop, such as setData followed by setRange, lead to
    // a single redraw.
    if (redrawPending)
        return;
    redrawPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a request made during the redraw schedules another one.
        redrawPending = false;
        redraw();
    });
}

int TrendView::plotColumns() const
{
    const int plotted = int(flows->plotArea().width());
    // Before the first layout the plot has no useful width, so the widget's own is used, with 100
    // as the least.
    return plotted >= 10 ? plotted : std::max(width(), 100);
}

void TrendView::redraw()
{
    // Keeps takeZoom from reading the axis changes made below as a zoom by the user.
    drawing = true;
    const TrendReduction reduction(from, to, plotColumns());
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (int i = 0; i < controllers.size(); ++i) {
        const Controller &controller = controllers.at(i);
        const QList<QPointF> flow = reduction.steps(flowData.at(i), endMsecs);
        controller.flow->replace(flow);
        if (controller.flow->isVisible())
            rangeOf(flow, &low, &high);
        if (!controller.setValue)
            continue;
        const QList<QPointF> setValue = reduction.steps(setValueData.at(i), endMsecs);
        controller.setValue->replace(setValue);
        if (controller.setValue->isVisible())
            rangeOf(setValue, &low, &high);
    }
    // Still infinite when no visible line has a point; the axis then starts from 0 to 1.
    if (low > high) {
        low = 0;
        high = 1;
    }
    low = std::min(low, 0.0);
    // Leaves 5 percent of room above: 0 to 200 becomes 0 to 210 before rounding to nice numbers.
    // If low and high are both 0, the 1 keeps the range from being empty.
    const double pad = high > low ? (high - low) * 0.05 : 1;
    flowAxis->setRange(low, high + pad);
    flowAxis->applyNiceNumbers();
    for (int i = 0; i < strips.size(); ++i) {
        // The first of three strips has its base at 2.15, and an open valve reaches 2.85, which
        // leaves a gap to the next lane.
        const double lane = double(strips.size() - 1 - i) + stripBottom;
        QList<QPointF> upper = reduction.openSpans(valveData.at(i), endMsecs);
        for (QPointF &point : upper)
            point.setY(lane + stripHeight * std::clamp(point.y(), 0.0, 1.0));
        QList<QPointF> lower;
        // The lower edge is flat, so its two ends are enough to bound the area.
        if (!upper.isEmpty())
            lower = {QPointF(upper.constFirst().x(), lane), QPointF(upper.constLast().x(), lane)};
        strips.at(i).upper->replace(upper);
        strips.at(i).lower->replace(lower);
    }
    const QString format = timeFormat(to - from);
    for (QDateTimeAxis *axis : {flowTime, valveTime}) {
        axis->setFormat(format);
        // Seven ticks make six intervals: a span of 60 minutes is marked every 10.
        axis->setTickCount(7);
        axis->setRange(local(from), local(to));
    }
    // Comes after the ranges are set, because the width of the axis labels shifts the plots.
    alignPlotAreas();
    drawing = false;
}

// The y axis labels of the two charts differ in width; both plots start and
// end at the same x so that a valve's strip lines up with the flows.
void TrendView::alignPlotAreas()
{
    QChart *charts[] = {flows, valves};
    const QMargins base(baseMargin, baseMargin, baseMargin, baseMargin);
    for (QChart *chart : charts) {
        // Margins from the last round are undone and the layout is forced, so that the areas below
        // are measured afresh and corrections do not add up.
        chart->setMargins(base);
        chart->layout()->activate();
    }
    if (valveView->isHidden())
        return;
    const QRectF areas[] = {flows->plotArea(), valves->plotArea()};
    // Both plots shrink to the part they share: with left edges at 50 and 70, the chart at 50 gets
    // 20 more margin.
    const qreal left = std::max(areas[0].left(), areas[1].left());
    const qreal right = std::min(areas[0].right(), areas[1].right());
    for (int i = 0; i < 2; ++i) {
        charts[i]->setMargins(
            QMargins(baseMargin + int(std::lround(left - areas[i].left())), baseMargin,
                     baseMargin + int(std::lround(areas[i].right() - right)), baseMargin));
        charts[i]->layout()->activate();
    }
}

void TrendView::takeZoom()
{
    if (drawing)
        return;
    const qint64 newFrom = flowTime->min().toMSecsSinceEpoch();
    const qint64 newTo = flowTime->max().toMSecsSinceEpoch();
    // An unchanged range ends here, without a redraw or a signal.
    if (newFrom == from && newTo == to)
        return;
    setRange(newFrom, newTo);
    emit rangeSelected(from, to);
}

void TrendView::showValue(const QString &name, const QList<TrendSeries> &series, int index,
                          const QPointF &point, bool valve)
{
    const qint64 msecs = qint64(std::llround(point.x()));
    double value = 0;
    // Looks in the full series rather than the reduced line, so the tip shows the value that held
    // at that time. Before the first point there is none, and no tip appears.
    if (index < 0 || index >= series.size() || !series.at(index).valueAt(msecs, &value))
        return;
    const QString shown =
        valve ? (value != 0 ? tr("open") : tr("closed")) : QString::number(value, 'g', 6);
    const QString when = local(msecs).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    // The tip goes when the pointer leaves its spot, not when a live redraw
    // moves the line under it.
    const QPoint at = QCursor::pos();
    // A square of 12 pixels around the pointer: at (100, 50) it starts at (94, 44).
    QToolTip::showText(at, name + QLatin1Char('\n') + when + QLatin1Char('\n') + shown, this,
                       QRect(mapFromGlobal(at) - QPoint(6, 6), QSize(12, 12)));
}

void TrendView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The strips' share depends on the height, and the number of pixel columns on the width.
    fitValveStrips();
    scheduleRedraw();
}

// Each strip gets room for its label, the flows keep at least half the height.
void TrendView::fitValveStrips()
{
    // A lane label shows only where the lane is twice its height; many
    // valves get smaller labels rather than none.
    QFont font = valveTime->labelsFont();
    // Below the lanes: the time axis; around them: the chart's frame and margins.
    const int axis = 3 * QFontMetrics(font).height() + 4 * baseMargin + 16;
    const int lanes = std::max<int>(int(valveNames.size()), 1);
    const int wanted = lanes * (2 * QFontMetrics(font).height() + 2) + axis;
    // With a font 16 high, axis is 80 and 4 valves want 4 * 34 + 80 = 216, which fits in half of
    // 600. Twenty want 760 and get 300. The second term sets a minimum for few valves, itself held
    // to half the height.
    const int shown = std::max(std::min(wanted, height() / 2), std::min(axis * 2, height() / 2));
    valveView->setFixedHeight(shown);
    const int lane = (shown - axis) / lanes;
    // In the case of twenty valves a lane is (300 - 80) / 20 = 11 high, so the font shrinks until
    // twice its height fits or it reaches 6 pixels. QFontInfo gives a pixel size even for a font
    // set in points.
    for (int pixels = QFontInfo(font).pixelSize();
         pixels > 6 && 2 * QFontMetrics(font).height() > lane;)
        font.setPixelSize(--pixels);
    valveLanes->setLabelsFont(font);
}

void TrendView::setTitle(const QString &title)
{
    flows->setTitle(title);
}

QString TrendView::title() const
{
    return flows->title();
}

void TrendView::setFlowUnit(const QString &unit)
{
    flowAxis->setTitleText(tr("Flow (%1)").arg(unit));
}

QString TrendView::flowAxisTitle() const
{
    return flowAxis->titleText();
}

// Pictures saved one after another never overwrite each other.
QString TrendView::proposedFileName(const QDateTime &at)
{
    // The quoted parts are literal text, which toString would otherwise read as date fields.
    return at.toString(QStringLiteral("'trend-'yyyyMMdd-HHmmss'.png'"));
}

void TrendView::saveImageAs()
{
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Save Image"),
        QDir::current().filePath(proposedFileName(QDateTime::currentDateTime())),
        tr("PNG images (*.png)"));
    if (path.isEmpty())
        return;
    // Grabs the whole widget, so the picture holds both charts as they stand on screen.
    if (!grab().save(path, "PNG"))
        QMessageBox::warning(this, tr("Save Image"), tr("Cannot write %1.").arg(path));
}

QImage TrendView::image(QSize size)
{
    // The view keeps this fixed size and stays off the screen afterwards, so call this on a view
    // made for the picture.
    setFixedSize(size);
    setAttribute(Qt::WA_DontShowOnScreen);
    show();
    // The charts lay themselves out through posted events; the plot's width
    // sets the reduction, and the aligned plots move once more.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        // Called directly, so a round does not depend on a scheduled redraw having run.
        redraw();
    }
    QCoreApplication::processEvents();
    return grab().toImage();
}
