#pragma once

#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QSize>
#include <QString>

// Keeps the text a painter draws, each run of it with its font and baseline,
// and nothing else: what the draw floor needs to put the same glyphs down.
class TextRecorder : public QPaintDevice, public QPaintEngine
{
public:
    struct Run
    {
        QPointF baseline;
        QFont font;
        QString text;
    };

    TextRecorder(const QSize &size, int dpi);

    QList<Run> runs;

    QPaintEngine *paintEngine() const override { return const_cast<TextRecorder *>(this); }
    int metric(PaintDeviceMetric metric) const override;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawLines(const QLine *, int) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override;
    Type type() const override { return User; }

private:
    QSize size;
    int dpi;
};
