/*
 * Turns the canvas's paint and mouse events into signals.
 */
#include "diagram/gview.h"

#include <QPainter>

GView::GView(QWidget *parent) : QFrame(parent)
{
    setupUi(this);
    // Without tracking, moves would arrive only while a button is held.
    setAttribute(Qt::WA_MouseTracking);
}

void GView::paintEvent(QPaintEvent *)
{
    // Ends with this call, so receivers must draw during the signal and not keep the pointer.
    QPainter painter(this);
    emit draw(&painter);
}

void GView::mouseMoveEvent(QMouseEvent *e)
{
    emit mouseMoved(e);
}

void GView::mousePressEvent(QMouseEvent *e)
{
    emit mousePressed(e);
}

void GView::mouseReleaseEvent(QMouseEvent *e)
{
    emit mouseReleased(e);
}

void GView::mouseDoubleClickEvent(QMouseEvent *e)
{
    emit mouseDoubleClicked(e);
}

void GView::wheelEvent(QWheelEvent *e)
{
    emit wheelMoved(e);
}
