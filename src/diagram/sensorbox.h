#pragma once

#include <QColor>
#include <QString>

class ChCoord;
class QPainter;

// A sensor in the diagram: a box with rounded corners, unlike the devices
// that carry gas, with the name over the value and unit. Calm while the
// value is normal; an abnormal one is marked in colour and in words, a
// sensor without a live value by a dashed border.
class SensorBox
{
public:
    enum Tone { Calm, Warning, Alarm, Stale };

    struct Look
    {
        QString name;
        // Value and unit, and the state's word while it is abnormal.
        QString text;
        Tone tone = Stale;
        int x = 0;
        int y = 0;
        int halfW = 0;
        int halfH = 0;
    };

    static void paint(QPainter *painter, ChCoord &coord, const Look &look);
    // A source's fill under its valve's box (world centre and half height).
    static void paintFill(QPainter *painter, ChCoord &coord, int x, int y, int halfH,
                          const QString &text);
    static QColor colorOf(Tone tone);
};
