#pragma once

#include <QFont>
#include <QObject>

class QPainter;
class QRectF;

// Maps the diagram's world rectangle (y up) onto canvas pixels (y down).
class ChCoord : public QObject
{
    Q_OBJECT

public:
    ChCoord();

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

    double screenX0 = 0;
    double screenX1 = 0;
    double screenY0 = 0;
    double screenY1 = 0;
    double worldX0 = 0;
    double worldX1 = 0;
    double worldY0 = 0;
    double worldY1 = 0;
};
