#pragma once

#include <QList>
#include <QWidget>

#include "trend/trendseries.h"

class QAreaSeries;
class QCategoryAxis;
class QChart;
class QChartView;
class QDateTime;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

// The trend chart: every controller's flow as a solid line and its set value
// dashed in the same colour, and below it one open/closed strip per valve.
// Series are reduced to the plot's pixel columns before they reach the chart.
class TrendView : public QWidget
{
    Q_OBJECT

public:
    explicit TrendView(QWidget *parent = nullptr);
    ~TrendView() override;

    // setValues may be empty or hold one series per flow. Values hold until endMsecs.
    void setData(const QList<TrendSeries> &flows, const QList<TrendSeries> &setValues,
                 const QList<TrendSeries> &valves, qint64 endMsecs);
    void setRange(qint64 fromMsecs, qint64 toMsecs);
    // Lets a horizontal drag zoom in; rangeSelected() reports the new range.
    void setZoomable(bool zoomable);
    // Draws the whole view offscreen at the given size.
    QImage image(QSize size);
    // Above the chart, and so in every picture of it.
    void setTitle(const QString &title);
    QString title() const;
    // The unit of the flows, named on their axis ("sccm" unless told).
    void setFlowUnit(const QString &unit);
    QString flowAxisTitle() const;
    // The name "Save Image..." proposes for a picture taken at that time.
    static QString proposedFileName(const QDateTime &at);

    qint64 rangeFrom() const { return from; }
    qint64 rangeTo() const { return to; }
    QChart *flowChart() const;
    static QColor flowColor(int controller);
    static QColor openValveColor();

public slots:
    // Asks for a file name and writes the view as it is shown as PNG.
    void saveImageAs();

signals:
    void rangeSelected(qint64 fromMsecs, qint64 toMsecs);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Controller
    {
        QLineSeries *flow = nullptr;
        QLineSeries *setValue = nullptr;
    };
    struct ValveStrip
    {
        QLineSeries *upper = nullptr;
        QLineSeries *lower = nullptr;
        QAreaSeries *area = nullptr;
    };

    void createCharts();
    void rebuild(const QList<TrendSeries> &flows, bool withSetValues,
                 const QList<TrendSeries> &valves);
    void addController(int index, const QString &name, bool withSetValue);
    void addValve(int lane, const QString &name);
    void toggleController(int index);
    void redraw();
    void scheduleRedraw();
    void alignPlotAreas();
    void fitValveStrips();
    void showValue(const QString &name, const QList<TrendSeries> &series, int index,
                   const QPointF &point, bool valve);
    void takeZoom();
    int plotColumns() const;

    QChartView *flowView = nullptr;
    QChartView *valveView = nullptr;
    QChart *flows = nullptr;
    QChart *valves = nullptr;
    QDateTimeAxis *flowTime = nullptr;
    QDateTimeAxis *valveTime = nullptr;
    QValueAxis *flowAxis = nullptr;
    QCategoryAxis *valveLanes = nullptr;
    QList<Controller> controllers;
    QList<ValveStrip> strips;
    QList<TrendSeries> flowData;
    QList<TrendSeries> setValueData;
    QList<TrendSeries> valveData;
    QStringList flowNames;
    QStringList valveNames;
    bool hasSetValues = false;
    qint64 endMsecs = 0;
    qint64 from = 0;
    qint64 to = 1;
    bool redrawPending = false;
    bool drawing = false;
};
