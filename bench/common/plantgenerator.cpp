/*
 * Writes the configuration text of a test plant and, alongside, the figures that describe it. One
 * loop lays out modules on a grid; small lambdas number the devices, add their lines to a list per
 * kind and return the number, which the links and channels then use. Each module after the first
 * hangs on the junction of the one before, so the modules have to be built in order.
 */
#include "common/plantgenerator.h"

#include <cmath>

#include <QStringList>

namespace {

// Side of the square that one module takes on the display; the offsets inside a module stay below
// it.
const int cell = 100;

// The last number given out per kind. Each kind counts from 1 on its own, so a CONNECT line needs
// the kind as well as the number.
struct Numbering
{
    int valve = 0;
    int mfc = 0;
    int node = 0;
};

} // namespace

PlantShape PlantGenerator::generate(int devices, const QString &header)
{
    // Rounds up to whole modules and then to a nearly square grid: 50 devices give 5 modules, 3
    // per row in 2 rows, so a display of 300 by 200. Zero devices still give one module.
    const int modules = qMax(1, (devices + devicesPerModule - 1) / devicesPerModule);
    const int perRow = qMax(1, static_cast<int>(std::ceil(std::sqrt(double(modules)))));
    const int rows = (modules + perRow - 1) / perRow;

    PlantShape shape;
    // These names also stand in the VALVE and MFC lines below and have to stay the same there.
    shape.valveNode = QStringLiteral("vb");
    shape.mfcNode = QStringLiteral("mfcs");
    QStringList lines{header};
    lines << QStringLiteral("DISP_WIDTH %1").arg(perRow * cell)
          << QStringLiteral("DISP_HEIGHT %1").arg(rows * cell);
    QStringList valveLines, mfcLines, nodeLines, links, channels;
    Numbering n;
    int previousJunction = 0;

    auto valve = [&](const QString &gas, const QString &lineName, int x, int y) {
        const int number = ++n.valve;
        // The first two numbers in quotes count up to 30 valves per group: valve 30 gets "29 0"
        // and valve 31 gets "0 1". The valve's own number is used twice, also for its channel, as
        // in ch31.
        valveLines << QStringLiteral("VALVE %1 \"%2 %3 1 1\" %4 1.0 %5 vb ch%1 %6 %7 3 3")
                          .arg(number)
                          .arg((number - 1) % 30)
                          .arg((number - 1) / 30)
                          .arg(gas, lineName)
                          .arg(x)
                          .arg(y);
        return number;
    };
    auto mfc = [&](const QString &gas, int x, int y) {
        const int number = ++n.mfc;
        const QString channel = QStringLiteral("c%1").arg(number);
        // Here a group holds ten, so controller 11 gets "0 1" and the channel c11.
        mfcLines << QStringLiteral("MFC %1 \"%2 %3 1 1\" %4 1.0 MFC%1 mfcs %5 %6 %7 5 4 100 0.01")
                        .arg(number)
                        .arg((number - 1) % 10)
                        .arg((number - 1) / 10)
                        .arg(gas, channel)
                        .arg(x)
                        .arg(y);
        // Added in the order of the numbers, so index 0 is the address of controller 1, "mfcs.c1".
        shape.mfcAddresses << QStringLiteral("mfcs.") + channel;
        return number;
    };
    auto node = [&](const QString &name, int x, int y, int halfW) {
        const int number = ++n.node;
        nodeLines << QStringLiteral("NODE %1 Mix 1.0 %2%1 %3 %4 %5 3")
                         .arg(number)
                         .arg(name)
                         .arg(x)
                         .arg(y)
                         .arg(halfW);
        return number;
    };
    auto link = [&](const char *fromKind, int from, const char *toKind, int to) {
        links << QStringLiteral("CONNECT %1 %2 %3 %4")
                     .arg(QLatin1String(fromKind))
                     .arg(from)
                     .arg(QLatin1String(toKind))
                     .arg(to);
    };

    for (int m = 0; m < modules; ++m) {
        // Upper left corner of the module: with 3 per row, module 4 starts at 100, 100.
        const int x0 = (m % perRow) * cell;
        const int y0 = (m / perRow) * cell;
        const int s1 = valve(QStringLiteral("Ar"), QStringLiteral("A%1").arg(m), x0 + 10, y0 + 10);
        const int s2 = valve(QStringLiteral("N2"), QStringLiteral("N%1").arg(m), x0 + 25, y0 + 10);
        const int s3 = valve(QStringLiteral("O2"), QStringLiteral("O%1").arg(m), x0 + 40, y0 + 10);
        // The first module's section valve is the only source of the deep gas.
        const int section =
            m == 0 ? valve(QStringLiteral("Xe"), QStringLiteral("X0"), x0 + 70, y0 + 10)
                   : valve(QStringLiteral("Mix"), QStringLiteral("S%1").arg(m), x0 + 70, y0 + 30);
        const int ma = mfc(QStringLiteral("Ar"), x0 + 17, y0 + 30);
        const int mb = mfc(QStringLiteral("O2"), x0 + 45, y0 + 30);
        const int manifold = node(QStringLiteral("Man"), x0 + 35, y0 + 50, 25);
        const int outlet =
            valve(QStringLiteral("Mix"), QStringLiteral("Out%1").arg(m), x0 + 35, y0 + 65);
        const int junction = node(QStringLiteral("Jn"), x0 + 50, y0 + 78, 12);
        const int vent =
            valve(QStringLiteral("Mix"), QStringLiteral("Vent%1").arg(m), x0 + 40, y0 + 92);
        // Argon and nitrogen share the first controller and oxygen feeds the second; both meet in
        // the manifold.
        link("VALVE", s1, "MFC", ma);
        link("VALVE", s2, "MFC", ma);
        link("VALVE", s3, "MFC", mb);
        link("MFC", ma, "NODE", manifold);
        link("MFC", mb, "NODE", manifold);
        // The first module has no predecessor, so its section valve feeds the second controller.
        // Later ones carry the previous junction's mixture straight into their manifold, past the
        // controllers.
        if (m == 0)
            link("VALVE", section, "MFC", mb);
        else {
            link("NODE", previousJunction, "VALVE", section);
            link("VALVE", section, "NODE", manifold);
        }
        link("NODE", manifold, "VALVE", outlet);
        link("VALVE", outlet, "NODE", junction);
        link("NODE", junction, "VALVE", vent);
        // Named channels for the outlet, the vent and the first controller; they count modules
        // from 0, unlike the device numbers.
        channels << QStringLiteral("KAVIX_CH OUT%1 VALVE %2").arg(m).arg(outlet)
                 << QStringLiteral("KAVIX_CH VENT%1 VALVE %2").arg(m).arg(vent)
                 << QStringLiteral("KAVIX_CH FLOW%1 MFC %2").arg(m).arg(ma);
        previousJunction = junction;
    }

    // The devices come before the links and channels, so that these refer to numbers already
    // listed.
    lines << valveLines << mfcLines << nodeLines << links << channels;
    shape.text = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    shape.valves = n.valve;
    shape.mfcs = n.mfc;
    shape.plainNodes = n.node;
    // Six valves, two controllers and two nodes per module: 5 modules give 30 + 10 + 10 = 50.
    shape.devices = n.valve + n.mfc + n.node;
    // Nine links in the first module and ten in each later one, so 49 for 5 modules.
    shape.connections = static_cast<int>(links.size());
    // The vent of the last module lies farthest from the deep source. For 5 modules it is VENT4,
    // with 11 valves on the path and 16 paths.
    shape.deepChannel = QStringLiteral("VENT%1").arg(modules - 1);
    shape.deepGas = QStringLiteral("Xe");
    // Vent, then an outlet and a section valve per module, the first
    // module's section valve being the source itself.
    shape.deepPathValves = 2 * modules + 1;
    // Three sources per module, plus the deep source.
    shape.deepPaths = 3 * modules + 1;
    return shape;
}
