#pragma once

#include <QFont>
#include <QHash>
#include <QObject>
#include <QRectF>
#include <QString>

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

private:
    // Every repaint measures the same labels again; the natural size of a
    // text depends only on the font, the device's resolution, the flags and
    // the text.
    struct Measure
    {
        QFont font;
        int dpiX;
        int dpiY;
        int flags;
        int direction;
        QString text;

        bool operator==(const Measure &other) const;
    };
    friend size_t qHash(const Measure &m, size_t seed);

    QRectF naturalRect(QPainter *painter, const QFont &font, int flags, const QString &text);

    // Flows change the labels' texts: bounded, so that it does not grow without end.
    static constexpr qsizetype measuredLimit = 8192;
    QHash<Measure, QRectF> measured;
};
