#include "testplant.h"

#include <QTest>

#include "devices/amfc.h"
#include "devices/anode.h"
#include "devices/avalve.h"
#include "devices/plantgraph.h"

TestPlant::~TestPlant()
{
    qDeleteAll(devices);
}

aValve *TestPlant::valve(const QString &number, const QString &gas, const QString &line, int diagX,
                         double cf, const QString &normallyOn)
{
    auto *v = new aValve(number, QStringLiteral("0 0 1 1"), gas, cf, line, QStringLiteral("VB"),
                         QStringLiteral("ch") + number, diagX, 0, 4, 4, kavix, normallyOn);
    devices << v;
    return v;
}

aMFC *TestPlant::mfc(const QString &number, const QString &dispName, int diagX, double cf,
                     double minFlow)
{
    auto *m = new aMFC(number, QStringLiteral("0 0 1 1"), QStringLiteral("Ar"), cf, dispName,
                       QStringLiteral("MB"), QStringLiteral("c") + number, diagX, 0, 4, 4, minFlow,
                       1.0, kavix);
    devices << m;
    return m;
}

aNode *TestPlant::node(const QString &number, const QString &gas, int diagX, double cf)
{
    auto *n = new aNode(number, number, Node, gas, cf, QStringLiteral("N") + number, QString(),
                        QString(), diagX, 0, 4, 4, kavix);
    devices << n;
    return n;
}

void TestPlant::feed(aNode *from, aNode *to)
{
    QVERIFY2(PlantGraph::link(from, to), "the link would close a circle");
}

void TestPlant::channel(aNode *device, const QString &name)
{
    device->kavixChannels << name;
}
