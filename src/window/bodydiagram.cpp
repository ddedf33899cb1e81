#include "window/body.h"

#include <utility>

#include "config/config.h"
#include "diagram/diagrampainter.h"
#include "diagram/gview.h"

void Body::setupDisplay()
{
    dispWidth = DiagramPainter::worldSpan(
        config.value(QStringLiteral("DISP_WIDTH"), QStringLiteral("100")));
    dispHeight = DiagramPainter::worldSpan(
        config.value(QStringLiteral("DISP_HEIGHT"), QStringLiteral("100")));
    noFlowColor = QColor(0, 0, 0);
    flowColor = QColor(255, 0, 0);
    DiagramPainter::makePens(pens, noFlowColor, flowColor);
}

void Body::draw(QPainter *p)
{
    DiagramPainter(nodes, coord, pens, dispWidth, dispHeight).prepare(p, display->size());
    for (aNode *n : std::as_const(nodes))
        drawNode(p, n);
    drawConnections(p);
}

void Body::drawNode(QPainter *p, aNode *n)
{
    DiagramPainter(nodes, coord, pens, dispWidth, dispHeight).drawNode(p, n);
}

void Body::drawConnections(QPainter *p)
{
    DiagramPainter(nodes, coord, pens, dispWidth, dispHeight).drawConnections(p);
}

void Body::doubleClickedInDisplay(QMouseEvent *e)
{
    // Mapped with the rectangles of the last repaint.
    DiagramPainter(nodes, coord, pens, dispWidth, dispHeight).toggleAt(e->position());
}
