#include "window/body.h"

#include "config/config.h"
#include "diagram/diagrampainter.h"
#include "diagram/gview.h"
#include "window/alarmdisplay.h"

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

// One painter for the whole repaint: the background, every device, then
// every line, and what it learns about the plant lasts for this repaint.
void Body::draw(QPainter *p)
{
    DiagramPainter(nodes, coord, pens, dispWidth, dispHeight).draw(p, display->size());
    if (alarmDisplay)
        alarmDisplay->drawOutlines(p, nodes, coord);
}

void Body::doubleClickedInDisplay(QMouseEvent *e)
{
    // Mapped with the rectangles of the last repaint.
    DiagramPainter(nodes, coord, pens, dispWidth, dispHeight).toggleAt(e->position());
}
