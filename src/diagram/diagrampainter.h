#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QSize>

class ChCoord;
class LaneStack;
class PlantSnapshot;
class QColor;
class QPainter;
class QPen;
class QString;
class Device;

// Paints the plant's gas-line diagram and finds the devices under a canvas
// point. It borrows the window's devices, mapping and pens for one call, so
// it can be driven as well by a window as by hand-made devices.
class DiagramPainter
{
public:
    // The pens of makePens(), by what they draw.
    enum Pen {
        ValveOpenPen = 0,
        ValveClosedPen,
        MfcOnPen,
        MfcOffPen,
        NodeFlowingPen,
        NodeIdlePen,
        FlowingLinePen,
        IdleLinePen,
        LabelPen,
        PenCount
    };

    DiagramPainter(const QList<Device *> &nodes, ChCoord &coord, const QPen (&pens)[PenCount],
                   int worldWidth, int worldHeight);

    // A span of 0 or a text that is not an integer leaves no usable mapping.
    static int worldSpan(const QString &text);
    static void makePens(QPen (&pens)[PenCount], const QColor &noFlowColor,
                         const QColor &flowColor);

    void draw(QPainter *p, const QSize &canvas) const;
    void prepare(QPainter *p, const QSize &canvas) const;
    void drawNode(QPainter *p, Device *n) const;
    void drawConnections(QPainter *p) const;
    QList<Device *> devicesAt(const QPointF &pixel) const;
    void toggleAt(const QPointF &pixel) const;

private:
    // `plant` answers for the devices during one whole draw; null when a
    // step is called on its own.
    void paintNode(QPainter *p, Device *n, PlantSnapshot *plant) const;
    void paintConnections(QPainter *p, PlantSnapshot *plant) const;
    void drawConnection(QPainter *p, Device *from, Device *to, LaneStack &lanes,
                        PlantSnapshot *plant) const;
    void drawLine(QPainter *p, double x0, double y0, double x1, double y1) const;
    void drawScreenLine(QPainter *p, double sx0, double sy0, double sx1, double sy1) const;
    void drawLabel(QPainter *p, Device *n, PlantSnapshot *plant) const;

    const QList<Device *> &nodes;
    ChCoord &coord;
    const QPen (&pens)[PenCount];
    int worldWidth;
    int worldHeight;
    const QFont labelFont;
};
