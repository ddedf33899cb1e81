/*
 * Builds devices by hand and paints them through DiagramPainter, either into an image or into a
 * PaintRecorder. The constructor prepares the key file, the link and the pens; the factory methods
 * pass each device through adopt(), which puts it among the nodes to paint. Both ways of painting
 * use a painter made from the current nodes, mapping and pens.
 */
#include "testdiagram.h"

#include <QFile>
#include <QPainter>
#include <QTest>

#include "plant/controllerdevice.h"
#include "plant/plantgraph.h"
#include "plant/valvedevice.h"
#include "link/kavix.h"
#include "paintrecorder.h"

namespace {
const QSize canvas(400, 300);
}

TestDiagram::TestDiagram()
{
    const QString keyBase = dir.filePath(QStringLiteral("Plumvane"));
    QFile keyFile(keyBase + QStringLiteral(".key"));
    if (keyFile.open(QIODevice::WriteOnly))
        keyFile.write("key\n");
    keyFile.close();
    // The link gets the path without ".key"; the file above was written under the full name.
    kavix = std::make_unique<Kavix>(QStringLiteral("127.0.0.1"), QStringLiteral("1"), keyBase,
                                    QStringLiteral("Plumvane"));
    DiagramPainter::makePens(pens, QColor(0, 0, 0), QColor(255, 0, 0));
}

TestDiagram::~TestDiagram() = default;

Device *TestDiagram::adopt(Device *device)
{
    // devices owns the object; nodes only holds the plain pointer that is given to the painter.
    devices.emplace_back(device);
    nodes.append(device);
    return device;
}

ValveDevice *TestDiagram::valve(int x, int y, int hw, int hh, const QString &gas)
{
    // Numbers follow the order of creation across all kinds of device: a valve made first is "1"
    // on line "L1", and a controller made next is "2".
    const QString number = QString::number(devices.size() + 1);
    return static_cast<ValveDevice *>(adopt(
        new ValveDevice(number, QStringLiteral("0 0 1 1"), gas, 1.0, QStringLiteral("L") + number,
                        QStringLiteral("vb1"), number, x, y, hw, hh, kavix.get(), QString())));
}

ControllerDevice *TestDiagram::mfc(int x, int y, int hw, int hh, const QString &name,
                                   const QString &gas)
{
    const QString number = QString::number(devices.size() + 1);
    return static_cast<ControllerDevice *>(adopt(new ControllerDevice(
        number, QStringLiteral("0 0 1 1"), gas, 1.0, name, QStringLiteral("mfcs"), number, x, y, hw,
        hh, 100, 0.02, kavix.get())));
}

Device *TestDiagram::node(int x, int y, int hw, int hh, const QString &name, const QString &gas)
{
    const QString number = QString::number(devices.size() + 1);
    return adopt(new Device(number, number, Node, gas, 1.0, name, QString(), QString(), x, y, hw,
                            hh, kavix.get()));
}

void TestDiagram::link(Device *from, Device *to)
{
    // On failure the macro records the failure and returns from this function only; the calling
    // test runs on unless it checks for that.
    QVERIFY2(PlantGraph::link(from, to), "the link would close a circle");
}

DiagramPainter TestDiagram::painter()
{
    // Made anew on each call, so devices added and mapping changes made before the call are taken
    // in.
    return DiagramPainter(nodes, coord, pens, 100, 100);
}

QImage TestDiagram::render(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background is set before painting.
    image.fill(Qt::white);
    QPainter p(&image);
    painter().draw(&p, size);
    return image;
}

void TestDiagram::record(PaintRecorder &recorder)
{
    QPainter p(&recorder);
    // The size is the fixed canvas, whatever size the recorder was made with; a recorder of 400 x
    // 300 matches it.
    painter().draw(&p, canvas);
}
