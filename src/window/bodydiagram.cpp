#include "window/body.h"

#include "config/config.h"
#include "diagram/diagrampainter.h"
#include "diagram/gview.h"
#include "plant/plant.h"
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
    DiagramPainter(plantState->devices(), coord, pens, dispWidth, dispHeight)
        .draw(p, display->size());
    if (alarmDisplay)
        alarmDisplay->drawOutlines(p, nodes, coord);
    if (nodes.isEmpty())
        drawNoConfigText(p);
}

// A bare start must not look like a plant that failed to draw.
void Body::drawNoConfigText(QPainter *p) const
{
    const QString text = noConfigText();
    if (text.isEmpty())
        return;
    p->save();
    p->resetTransform();
    p->setPen(palette().color(QPalette::WindowText));
    p->drawText(QRect(QPoint(0, 0), display->size()).adjusted(8, 8, -8, -8),
                Qt::AlignCenter | Qt::TextWordWrap,
                text + QLatin1Char('\n') + tr("Start the panel with -c FILE to show a plant."));
    p->restore();
}

void Body::doubleClickedInDisplay(QMouseEvent *e)
{
    // Mapped with the rectangles of the last repaint.
    DiagramPainter(plantState->devices(), coord, pens, dispWidth, dispHeight)
        .toggleAt(e->position());
}
