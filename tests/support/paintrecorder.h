#pragma once

#include <QFont>
#include <QLine>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QRectF>
#include <QSize>
#include <QString>

// A paint device that keeps what is painted on it instead of pixels: every
// integer line with its pen and every piece of text with its font and box.
class PaintRecorder : public QPaintDevice, public QPaintEngine
{
public:
    struct Stroke
    {
        QLine line;
        QPen pen;
    };
    struct Text
    {
        QString text;
        QFont font;
        QRectF box;
    };

    explicit PaintRecorder(const QSize &size);

    QList<Stroke> strokes;
    QList<Text> texts;

    // QPaintDevice
    QPaintEngine *paintEngine() const override;
    int metric(PaintDeviceMetric metric) const override;

    // QPaintEngine
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override;
    void drawLines(const QLine *lines, int lineCount) override;
    void drawLines(const QLineF *, int) override {}
    void drawRects(const QRectF *, int) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &textItem) override;
    Type type() const override { return User; }

private:
    QSize size;
    QPen pen;
};
