/*
 * Declares a fixture that owns a small set of devices and everything needed to paint them. A test
 * adds devices, links them, may adjust the mapping, and then renders or records. The pointers
 * handed out stay valid as long as the fixture lives.
 */
#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QList>
#include <QPen>
#include <QString>
#include <QTemporaryDir>

#include "diagram/chcoord.h"
#include "diagram/diagrampainter.h"

class Kavix;
class PaintRecorder;
class ControllerDevice;
class Device;
class ValveDevice;

// A hand-made plant on a 400 x 300 canvas with the default world 100 x 100,
// its devices on a server link that never connects.
class TestDiagram
{
public:
    TestDiagram();
    ~TestDiagram();

    ValveDevice *valve(int x, int y, int hw, int hh, const QString &gas = QStringLiteral("N2"));
    ControllerDevice *mfc(int x, int y, int hw, int hh,
                          const QString &name = QStringLiteral("MFC-1"),
                          const QString &gas = QStringLiteral("Ar"));
    Device *node(int x, int y, int hw, int hh, const QString &name = QStringLiteral("Mix"),
                 const QString &gas = QStringLiteral("N2"));
    static void link(Device *from, Device *to);

    DiagramPainter painter();
    QImage render(const QSize &size = QSize(400, 300));
    // The fixture's own mapping, not a copy: changes made through it apply to later painting.
    ChCoord &mapping() { return coord; }
    void record(PaintRecorder &recorder);

    // Not owning; the order of creation unless a test rearranges it.
    QList<Device *> nodes;

private:
    Device *adopt(Device *device);

    QTemporaryDir dir;
    std::unique_ptr<Kavix> kavix;
    ChCoord coord;
    QPen pens[DiagramPainter::PenCount];
    // Declared after the link, so the devices are destroyed while the link they were given still
    // exists.
    std::vector<std::unique_ptr<Device>> devices;
};
