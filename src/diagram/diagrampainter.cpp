/*
 * Paints the plant as boxes joined by stepped gas lines, and maps a canvas point back to the boxes
 * under it. prepare() has to come first, because it gives the shared ChCoord the spans that the
 * drawing steps and devicesAt() convert with. draw() runs all steps with one PlantSnapshot, so
 * boxes and lines agree on what flows, while drawNode() and drawConnections() pass null and ask
 * the devices directly.
 */
#include "diagram/diagrampainter.h"

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QFont>
#include <QLine>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>

#include "plant/controllerdevice.h"
#include "devices/devicekind.h"
#include "diagram/chcoord.h"
#include "diagram/lanestack.h"
#include "diagram/lanesegment.h"
#include "diagram/plantsnapshot.h"

namespace {

const QColor background(255, 255, 240);
const double laneStep = 6;
const double lineSpacing = 7;
const double endMove = 3;

// A double out of int's range (a span of 0, a box far off the canvas) makes
// the conversion undefined; such a point is invisible anyway.
int pixel(double v)
{
    // std::clamp would hand a NaN on to the cast, so this test has to come before it.
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// Pixel offset of line `index` of `count` lines spread evenly around a centre.
double spread(qsizetype count, int index)
{
    // Three lines get offsets -7, 0 and 7, two get -3.5 and 3.5, a single one 0.
    return ((static_cast<double>(count) - 1) * -0.5 + index) * lineSpacing;
}

// Box edges in world units, in 64 bits so extreme numbers cannot overflow.
struct Box
{
    explicit Box(const Device *n)
        : left(qint64(n->diagX) - n->diagHalfW), right(qint64(n->diagX) + n->diagHalfW),
          bottom(qint64(n->diagY) - n->diagHalfH), top(qint64(n->diagY) + n->diagHalfH)
    {
    }

    double left;
    double right;
    double bottom;
    double top;
};

bool isFlowing(Device *n, PlantSnapshot *plant)
{
    return plant ? plant->isFlowing(n) : n->isFlowing();
}

} // namespace

// Only references to the list, the mapping and the pens are stored, so all three must outlive the
// painter.
DiagramPainter::DiagramPainter(const QList<Device *> &nodes, ChCoord &coord,
                               const QPen (&pens)[PenCount], int worldWidth, int worldHeight)
    : nodes(nodes), coord(coord), pens(pens), worldWidth(worldWidth), worldHeight(worldHeight),
      labelFont()
{
}

// Zero is replaced as well as unreadable text: "0" and "12.5" both yield 100, while "-50" stays
// -50.
int DiagramPainter::worldSpan(const QString &text)
{
    bool ok = false;
    const int span = text.toInt(&ok);
    return ok && span != 0 ? span : 100;
}

void DiagramPainter::makePens(QPen (&pens)[PenCount], const QColor &noFlowColor,
                              const QColor &flowColor)
{
    // The rows stand in the order of the Pen enum, so a new pen needs its row at the same index.
    // The flow colour comes before the no-flow colour here, the reverse of the parameters.
    const struct
    {
        int width;
        QColor color;
    } looks[PenCount] = {
        {3, QColor(230, 210, 0)}, {3, QColor(170, 150, 0)}, {3, QColor(0, 180, 240)},
        {3, QColor(0, 0, 170)},   {3, QColor(0, 240, 180)}, {3, QColor(0, 170, 0)},
        {5, flowColor},           {5, noFlowColor},         {1, QColor(0, 0, 0)},
    };
    for (int i = 0; i < PenCount; ++i) {
        pens[i].setWidth(looks[i].width);
        pens[i].setColor(looks[i].color);
    }
}

void DiagramPainter::draw(QPainter *p, const QSize &canvas) const
{
    // Lives for this one call, so answers kept for one repaint cannot go stale in the next.
    PlantSnapshot plant;
    prepare(p, canvas);
    for (Device *n : nodes)
        paintNode(p, n, &plant);
    paintConnections(p, &plant);
}

void DiagramPainter::prepare(QPainter *p, const QSize &canvas) const
{
    coord.setScreen(0, 0, canvas.width(), canvas.height());
    coord.setWorld(0, 0, worldWidth, worldHeight);
    // The fill covers the whole canvas, so it must precede the boxes and lines.
    p->fillRect(QRect(0, 0, canvas.width(), canvas.height()), background);
}

void DiagramPainter::drawNode(QPainter *p, Device *n) const
{
    paintNode(p, n, nullptr);
}

void DiagramPainter::paintNode(QPainter *p, Device *n, PlantSnapshot *plant) const
{
    const DeviceKind &kind = DeviceKind::of(n->type);
    // Kinds marked penByFlow show whether gas passes through, the others whether the device itself
    // is on.
    const bool on = kind.penByFlow ? isFlowing(n, plant) : n->isOn();
    p->setPen(pens[on ? kind.onPen : kind.offPen]);

    const Box b(n);
    drawLine(p, b.left, b.top, b.right, b.top);
    drawLine(p, b.left, b.bottom, b.right, b.bottom);
    // A valve gets two diagonals in place of its sides, which makes an hourglass of the outline.
    if (n->type == Valve) {
        drawLine(p, b.left, b.top, b.right, b.bottom);
        drawLine(p, b.right, b.top, b.left, b.bottom);
    } else {
        drawLine(p, b.right, b.top, b.right, b.bottom);
        drawLine(p, b.left, b.top, b.left, b.bottom);
    }
    drawLabel(p, n, plant);
}

void DiagramPainter::drawLabel(QPainter *p, Device *n, PlantSnapshot *plant) const
{
    const double x = n->diagX;
    const double y = n->diagY;
    const double hw = n->diagHalfW;
    const double hh = n->diagHalfH;
    const auto *mfc = qobject_cast<const ControllerDevice *>(n);

    QRectF rect;
    QString text;
    int flags = Qt::AlignVCenter;
    if (n->type == Node || n->type == Valve) {
        // Twice the box's width, about the same centre: x 100 and hw 10 give 80 to 120. The minus
        // undoes the flip of the y axis, so that the height comes out positive.
        rect = QRectF(coord.toScreenX(x - 2 * hw), coord.toScreenY(y + hh),
                      coord.toScreenDX(4 * hw), -coord.toScreenDY(2 * hh));
        text = n->type == Node ? n->dispName : n->gasText;
        flags = n->type == Node ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    } else if (mfc && !mfc->dummy) {
        rect = QRectF(coord.toScreenX(x - hw), coord.toScreenY(y + hh), coord.toScreenDX(2 * hw),
                      -coord.toScreenDY(2 * hh));
        text = n->dispName;
        flags = Qt::AlignCenter;
    }
    // The gases go on a line of their own in brackets, below whatever name was chosen above.
    const QString gases = plant ? plant->nowGasText(n) : n->nowGasText();
    if (!gases.isEmpty())
        text += QStringLiteral("\n[") + gases + QStringLiteral("]");

    p->setPen(pens[LabelPen]);
    coord.drawFittedText(p, rect, labelFont, flags, 1, text);
}

void DiagramPainter::drawConnections(QPainter *p) const
{
    paintConnections(p, nullptr);
}

void DiagramPainter::paintConnections(QPainter *p, PlantSnapshot *plant) const
{
    // Starts empty for each pass, or the runs of the last repaint would push this one's upwards.
    // Earlier connections keep their height, so the order of the devices and of their upstream
    // lists decides which lines are raised.
    LaneStack lanes(laneStep);
    for (Device *to : nodes)
        for (Device *from : to->upstream)
            drawConnection(p, from, to, lanes, plant);
}

void DiagramPainter::drawConnection(QPainter *p, Device *from, Device *to, LaneStack &lanes,
                                    PlantSnapshot *plant) const
{
    // spread() counts in pixels, but the ends are in world units. toWorldX() can convert a mere
    // offset because prepare() starts both the screen and the world at 0.
    const double xOut =
        from->diagX + coord.toWorldX(spread(from->downstream.size(), from->downstreamIndex(to)));
    const double xIn =
        to->diagX + coord.toWorldX(spread(to->upstream.size(), to->upstreamIndex(from)));
    // The line leaves the source's upper edge and enters the target's lower edge.
    const double top = Box(from).top;
    const double bottom = Box(to).bottom;

    // The cross run starts at 45 % of the way: edges at 100 and 200 put it at 145. If another run
    // is met there, place() raises it to 151 and on in steps of laneStep, so the height must be
    // read back afterwards.
    LaneSegment lane{std::min(xOut, xIn), std::max(xOut, xIn), top + 0.45 * (bottom - top)};
    lanes.place(lane);
    const double h = lane.height;

    p->setPen(isFlowing(from, plant) ? pens[FlowingLinePen] : pens[IdleLinePen]);
    // The moved ends keep the wide line off the boxes' outlines.
    drawScreenLine(p, coord.toScreenX(xOut), coord.toScreenY(top) - endMove, coord.toScreenX(xOut),
                   coord.toScreenY(h));
    drawLine(p, xOut, h, xIn, h);
    drawScreenLine(p, coord.toScreenX(xIn), coord.toScreenY(h), coord.toScreenX(xIn),
                   coord.toScreenY(bottom) + endMove);
}

void DiagramPainter::drawLine(QPainter *p, double x0, double y0, double x1, double y1) const
{
    drawScreenLine(p, coord.toScreenX(x0), coord.toScreenY(y0), coord.toScreenX(x1),
                   coord.toScreenY(y1));
}

void DiagramPainter::drawScreenLine(QPainter *p, double sx0, double sy0, double sx1,
                                    double sy1) const
{
    // Both line helpers end here, so no coordinate becomes an int without passing pixel().
    const QLine line(pixel(sx0), pixel(sy0), pixel(sx1), pixel(sy1));
    p->drawLines(&line, 1);
}

// Uses the mapping of the last prepare(). A point exactly on an edge misses the box, and
// overlapping boxes are all returned, in list order.
QList<Device *> DiagramPainter::devicesAt(const QPointF &at) const
{
    const double px = coord.toWorldX(at.x());
    const double py = coord.toWorldY(at.y());
    QList<Device *> found;
    for (Device *n : nodes) {
        const Box b(n);
        if (b.left < px && px < b.right && b.bottom < py && py < b.top)
            found.append(n);
    }
    return found;
}

void DiagramPainter::toggleAt(const QPointF &at) const
{
    // The hits are collected before the first toggle, so toggling cannot change which devices are
    // hit.
    for (Device *n : devicesAt(at))
        n->toggle();
}
