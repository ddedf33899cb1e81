#pragma once

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "ui_gview.h"


// The diagram canvas: paints nothing itself, it hands its painter and its
// mouse events to whoever draws the plant.
class GView : public QFrame, private Ui_GView
{
    Q_OBJECT

public:
    explicit GView(QWidget *parent = nullptr);

signals:
    void draw(QPainter *p);
    void mouseMoved(QMouseEvent *e);
    void mousePressed(QMouseEvent *e);
    void mouseReleased(QMouseEvent *e);
    void mouseDoubleClicked(QMouseEvent *e);
    void wheelMoved(QWheelEvent *e);

private slots:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
};
