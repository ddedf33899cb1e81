#include "testdiagram.h"

#include <QFile>
#include <QPainter>
#include <QTest>

#include "devices/amfc.h"
#include "devices/anode.h"
#include "devices/avalve.h"
#include "devices/plantgraph.h"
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
    kavix = std::make_unique<Kavix>(QStringLiteral("127.0.0.1"), QStringLiteral("1"), keyBase,
                                    QStringLiteral("Plumvane"));
    DiagramPainter::makePens(pens, QColor(0, 0, 0), QColor(255, 0, 0));
}

TestDiagram::~TestDiagram() = default;

aNode *TestDiagram::adopt(aNode *device)
{
    devices.emplace_back(device);
    nodes.append(device);
    return device;
}

aValve *TestDiagram::valve(int x, int y, int hw, int hh, const QString &gas)
{
    const QString number = QString::number(devices.size() + 1);
    return static_cast<aValve *>(
        adopt(new aValve(number, QStringLiteral("0 0 1 1"), gas, 1.0, QStringLiteral("L") + number,
                         QStringLiteral("vb1"), number, x, y, hw, hh, kavix.get(), QString())));
}

aMFC *TestDiagram::mfc(int x, int y, int hw, int hh, const QString &name, const QString &gas)
{
    const QString number = QString::number(devices.size() + 1);
    return static_cast<aMFC *>(
        adopt(new aMFC(number, QStringLiteral("0 0 1 1"), gas, 1.0, name, QStringLiteral("mfcs"),
                       number, x, y, hw, hh, 100, 0.02, kavix.get())));
}

aNode *TestDiagram::node(int x, int y, int hw, int hh, const QString &name, const QString &gas)
{
    const QString number = QString::number(devices.size() + 1);
    return adopt(new aNode(number, number, Node, gas, 1.0, name, QString(), QString(), x, y, hw, hh,
                           kavix.get()));
}

void TestDiagram::link(aNode *from, aNode *to)
{
    QVERIFY2(PlantGraph::link(from, to), "the link would close a circle");
}

DiagramPainter TestDiagram::painter()
{
    return DiagramPainter(nodes, coord, pens, 100, 100);
}

QImage TestDiagram::render(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    painter().draw(&p, size);
    return image;
}

void TestDiagram::record(PaintRecorder &recorder)
{
    QPainter p(&recorder);
    painter().draw(&p, canvas);
}
