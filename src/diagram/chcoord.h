#pragma once

#include <memory>

#include <QFont>
#include <QHash>
#include <QObject>
#include <QRectF>
#include <QString>

class QPainter;
class QRectF;
class QTextLayout;

// Maps the diagram's world rectangle (y up) onto canvas pixels (y down).
class ChCoord : public QObject
{
    Q_OBJECT

public:
    ChCoord();
    ~ChCoord() override;

    void setScreen(double x0, double y0, double x1, double y1);
    void setWorld(double x0, double y0, double x1, double y1);
    double toScreenX(double x) const;
    double toScreenY(double y) const;
    double toScreenDX(double dx) const;
    double toScreenDY(double dy) const;
    double toWorldX(double sx) const;
    double toWorldY(double sy) const;
    void drawFittedText(QPainter *painter, const QRectF &rect, QFont font, int flags, int fit,
                        QString text);
    // Off, every label is laid out afresh by drawText (the plain path that
    // the kept layouts must match pixel for pixel).
    void setKeepLabelLayouts(bool keep);

    double screenX0 = 0;
    double screenX1 = 0;
    double screenY0 = 0;
    double screenY1 = 0;
    double worldX0 = 0;
    double worldX1 = 0;
    double worldY0 = 0;
    double worldY1 = 0;

private:
    // Every repaint measures and lays out the same labels again; the natural
    // size of a text depends only on the font, the device's resolution, the
    // flags and the text, its layout also on the box's size and the fitting
    // (both 0 for the natural size).
    struct Measure
    {
        QFont font;
        int dpiX;
        int dpiY;
        int flags;
        int direction;
        QString text;
        double boxWidth = 0;
        double boxHeight = 0;
        int fit = 0;

        bool operator==(const Measure &other) const;
    };
    friend size_t qHash(const Measure &m, size_t seed);

    // A label laid out once for its box's size: the lines as drawText
    // places them, so that a repaint only draws the glyphs again.
    struct Label
    {
        std::shared_ptr<QTextLayout> layout;
        qreal width = 0;
        qreal height = 0;
    };

    QRectF naturalRect(QPainter *painter, const QFont &font, int flags, const QString &text);
    QFont fittedFont(QPainter *painter, const QRectF &rect, QFont font, int flags, int fit,
                     const QString &text);
    const Label *keptLabel(QPainter *painter, const QRectF &rect, const QFont &font, int flags,
                           int fit, const QString &text);
    static bool layoutKeepable(QPainter *painter, const QRectF &rect, const QFont &font, int flags,
                               const QString &text);
    static Label layOut(QPainter *painter, const QRectF &rect, const QString &text);
    static void drawLabel(QPainter *painter, const QRectF &rect, int flags, const Label &label);

    // Flows change the labels' texts: bounded, so that it does not grow without end.
    static constexpr qsizetype measuredLimit = 8192;
    QHash<Measure, QRectF> measured;
    // Two generations: a label drawn in the last one moves to the current
    // one, the rest are dropped when the current one is full.
    static constexpr qsizetype labelLimit = 8192;
    QHash<Measure, Label> labels;
    QHash<Measure, Label> olderLabels;
    bool keepLabelLayouts = true;
};
