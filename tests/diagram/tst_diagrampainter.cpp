/*
 * Checks what DiagramPainter draws for devices on a TestDiagram, namely outlines, labels and
 * connecting lines, and also how it reads a world span and toggles valves on a double click. Many
 * tests paint onto a PaintRecorder and compare strokes and texts, telling outlines from lines by
 * their pen widths, 3 and 5. Others render an image and read pixels. The expected numbers rest on
 * a world of 100 x 100 on 400 x 300 pixels: one unit is 4 pixels across and 3 pixels up from the
 * bottom.
 */
#include <QColor>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QTest>

#include "plant/controllerdevice.h"
#include "plant/device.h"
#include "plant/valvedevice.h"
#include "diagram/diagrampainter.h"
#include "paintrecorder.h"
#include "testdiagram.h"

namespace {

const QColor background(255, 255, 240);

// Every device of these tests sits at world (50, 50) with half sizes 5, 5
// unless it needs another place: pixel box 180..220 x 135..165.
Device *deviceOfKind(TestDiagram &plant, const QString &kind, bool on)
{
    // Any kind other than the two named here ends up as a node.
    if (kind == "valve") {
        ValveDevice *v = plant.valve(50, 50, 5, 5);
        v->vOpen(on);
        return v;
    }
    if (kind == "controller") {
        ControllerDevice *m = plant.mfc(50, 50, 5, 5);
        m->stat = on;
        return m;
    }
    Device *n = plant.node(50, 50, 5, 5);
    if (!on) // a plain node is always on: only a closed feeder stops its flow
        TestDiagram::link(plant.valve(50, 10, 5, 5), n);
    return n;
}

QList<QLine> strokesOfWidth(const PaintRecorder &recorder, int width)
{
    // Keeps the order of painting, so a test that compares the whole list checks that order too.
    QList<QLine> lines;
    for (const PaintRecorder::Stroke &s : recorder.strokes)
        if (s.pen.width() == width)
            lines << s.line;
    return lines;
}

QRectF unitedBoxes(const QList<PaintRecorder::Text> &texts)
{
    // Starts as a null rectangle, which united() ignores, so the first box needs no special case.
    // Without texts the result stays null.
    QRectF box;
    for (const PaintRecorder::Text &t : texts)
        box = box.united(t.box);
    return box;
}

} // namespace

class TestDiagramPainter : public QObject
{
    Q_OBJECT

private slots:
    void worldSpan_data();
    void worldSpan();
    void emptyPlantShowsBackground();
    void outline_data();
    void outline();
    void valveOutlinePixels_data();
    void valveOutlinePixels();
    void label_data();
    void label();
    void dummyControllerHasNoLabel_data();
    void dummyControllerHasNoLabel();
    void lineGeometry_data();
    void lineGeometry();
    void overlappingRunsAreStacked_data();
    void overlappingRunsAreStacked();
    void lineColour_data();
    void lineColour();
    void doubleClick_data();
    void doubleClick();
};

void TestDiagramPainter::worldSpan_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("100") << "100" << 100;
    QTest::newRow("250") << "250" << 250;
    QTest::newRow("-100") << "-100" << -100;
    // From here on the text gives no usable whole number: zero, a word, a fraction and an empty
    // text all fall back to 100, while the negative number above is kept.
    QTest::newRow("0") << "0" << 100;
    QTest::newRow("wide") << "wide" << 100;
    QTest::newRow("12.5") << "12.5" << 100;
    QTest::newRow("empty") << "" << 100;
}

void TestDiagramPainter::worldSpan()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(DiagramPainter::worldSpan(text), expected);
}

void TestDiagramPainter::emptyPlantShowsBackground()
{
    TestDiagram plant;
    const QImage image = plant.render();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixelColor(x, y), background);
}

void TestDiagramPainter::outline_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("hourglass");

    QTest::newRow("closed valve") << "valve" << false << QColor(170, 150, 0) << true;
    QTest::newRow("open valve") << "valve" << true << QColor(230, 210, 0) << true;
    QTest::newRow("controller off") << "controller" << false << QColor(0, 0, 170) << false;
    QTest::newRow("controller on") << "controller" << true << QColor(0, 180, 240) << false;
    QTest::newRow("source node") << "node" << true << QColor(0, 240, 180) << false;
    QTest::newRow("node fed by a closed valve") << "node" << false << QColor(0, 170, 0) << false;
}

void TestDiagramPainter::outline()
{
    QFETCH(QString, kind);
    QFETCH(bool, on);
    QFETCH(QColor, colour);
    QFETCH(bool, hourglass);

    TestDiagram plant;
    Device *device = deviceOfKind(plant, kind, on);
    PaintRecorder recorder(QSize(400, 300));
    QPainter p(&recorder);
    DiagramPainter painter = plant.painter();
    painter.prepare(&p, QSize(400, 300));
    // Only this device is drawn, so the extra valve that feeds an "off" node leaves no strokes in
    // the recording.
    painter.drawNode(&p, device);

    // Top and bottom edges are common to all kinds. A valve joins them by its two diagonals, the
    // others by the right and then the left side.
    const QList<QLine> edges = {QLine(180, 135, 220, 135), QLine(180, 165, 220, 165)};
    const QList<QLine> closing =
        hourglass ? QList<QLine>{QLine(180, 135, 220, 165), QLine(220, 135, 180, 165)}
                  : QList<QLine>{QLine(220, 135, 220, 165), QLine(180, 135, 180, 165)};
    QCOMPARE(strokesOfWidth(recorder, 3), edges + closing);
    // Goes through all strokes and not just those 3 wide, so a stray one in another colour or
    // style fails as well.
    for (const PaintRecorder::Stroke &s : recorder.strokes) {
        QCOMPARE(s.pen.color(), colour);
        QCOMPARE(s.pen.style(), Qt::SolidLine);
    }
}

void TestDiagramPainter::valveOutlinePixels_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("closed") << false << QColor(170, 150, 0);
    QTest::newRow("open") << true << QColor(230, 210, 0);
}

void TestDiagramPainter::valveOutlinePixels()
{
    QFETCH(bool, open);
    QFETCH(QColor, colour);

    TestDiagram plant;
    plant.valve(50, 50, 5, 5)->vOpen(open);
    const QImage image = plant.render();

    // The right part of the box, clear of the left-aligned label.
    for (int y : {134, 135, 136, 164, 165, 166})
        QCOMPARE(image.pixelColor(219, y), colour);
    // Rows 132 and 168 lie just outside the 3 pixels wide edges at 135 and 165. Row 150 is the
    // open side of the hourglass, where a box would have its right edge.
    for (int y : {132, 150, 168})
        QCOMPARE(image.pixelColor(219, y), background);
    // The diagonal from 180, 135 to 220, 165 is at 135 + 30 * 30 / 40 = 157.5 when it passes x
    // 210.
    QCOMPARE(image.pixelColor(210, 157), colour); // where the diagonals reach
    // The edge ends at x 220; three pixels further on it must be gone, even with the width of the
    // pen.
    QCOMPARE(image.pixelColor(223, 135), background);
}

void TestDiagramPainter::label_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("centred");

    // The outline's box with half its width added on either side: 180 - 20 = 160, and 40 + 2 * 20
    // = 80 wide. A controller's label has to stay within the box itself.
    const QRectF wide(160, 135, 80, 30);
    const QRectF box(180, 135, 40, 30);
    // A source lists its own gases even when off; a device that no gas
    // reaches has no second line.
    QTest::newRow("closed valve") << "valve" << false << QStringList{"N2", "[0 N2]"} << wide
                                  << false;
    QTest::newRow("open valve") << "valve" << true << QStringList{"N2", "[1 N2]"} << wide << false;
    QTest::newRow("source node") << "node" << true << QStringList{"Mix", "[1 N2]"} << wide << true;
    QTest::newRow("node fed by a closed valve")
        << "node" << false << QStringList{"Mix"} << wide << true;
    QTest::newRow("controller off")
        << "controller" << false << QStringList{"MFC-1", "[0 Ar]"} << box << true;
}

void TestDiagramPainter::label()
{
    QFETCH(QString, kind);
    QFETCH(bool, on);
    QFETCH(QStringList, lines);
    QFETCH(QRectF, rect);
    QFETCH(bool, centred);

    TestDiagram plant;
    Device *device = deviceOfKind(plant, kind, on);
    PaintRecorder recorder(QSize(400, 300));
    QPainter p(&recorder);
    DiagramPainter painter = plant.painter();
    painter.prepare(&p, QSize(400, 300));
    painter.drawNode(&p, device);

    // Each line of a label is recorded as a text of its own, from top to bottom.
    QStringList drawn;
    for (const PaintRecorder::Text &t : recorder.texts)
        drawn << t.text;
    QCOMPARE(drawn, lines);
    // Height and position are judged for the lines together: two lines centred as a block are each
    // off the middle.
    const QRectF united = unitedBoxes(recorder.texts);
    QVERIFY2(rect.adjusted(-1, -1, 1, 1).contains(united), "label leaves its rectangle");
    QVERIFY(qAbs(united.center().y() - rect.center().y()) <= 1);
    // Across, each line counts for itself: a centred label centres short and long lines alike, a
    // left-aligned one starts them all at the same x.
    for (const PaintRecorder::Text &t : recorder.texts) {
        if (centred)
            QVERIFY(qAbs(t.box.center().x() - rect.center().x()) <= 1);
        else
            QCOMPARE(t.box.left(), rect.left());
    }
    // Fitted: the label fills its rectangle in width or in height.
    QVERIFY(united.width() > rect.width() * 0.8 || united.height() > rect.height() * 0.8);
}

void TestDiagramPainter::dummyControllerHasNoLabel_data()
{
    QTest::addColumn<bool>("dummy");
    QTest::addColumn<bool>("labelled");

    QTest::newRow("named controller") << false << true;
    QTest::newRow("DUMMY controller") << true << false;
}

void TestDiagramPainter::dummyControllerHasNoLabel()
{
    QFETCH(bool, dummy);
    QFETCH(bool, labelled);

    TestDiagram plant;
    // A blank name leaves no ink by itself, but the gas line would, so the dummy row shows that
    // this line is left out as well.
    ControllerDevice *controller = plant.mfc(50, 50, 5, 5, dummy ? "     " : "MFC-1");
    controller->stat = true; // a source that is on: its gas line reads "[1 Ar]"
    if (dummy)
        controller->dummy = true;
    const QColor outline(0, 180, 240);
    const QImage image = plant.render();

    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Anything neither background nor outline counts as label. This holds only while the
            // outline is painted without blended shades at its rim, which would count as ink too.
            ink += c != background && c != outline;
        }
    QCOMPARE(ink > 0, labelled);
    // Middle of the top edge: a dummy still has its outline, so a count of 0 can't come from a
    // controller that was not painted at all.
    QCOMPARE(image.pixelColor(200, 135), outline);
}

void TestDiagramPainter::lineGeometry_data()
{
    QTest::addColumn<QList<QPoint>>("feeders"); // x, y of each feeding valve
    QTest::addColumn<QList<QPoint>>("fed");     // x, y of each fed node
    // Three strokes for each connection: up, across, up again. The run across lies at 45 % of the
    // way between the two edges: 55 + 0.45 * 20 = 64 and 25 + 0.45 * 50 = 47.5. QLine holds whole
    // pixels, so 157.5 is listed as 157.
    QTest::addColumn<QList<QLine>>("lines");

    // One valve at 50 (pixel 200) fans out: its lines leave 7 pixels apart,
    // at 200 - 3.5 and 200 + 3.5 truncated. Top 55 (pixel 135, moved to
    // 132), bottoms 75 (pixel 75, moved to 78), run at 64 (pixel 108).
    QTest::newRow("one valve feeding nodes at 20 and 80")
        << QList<QPoint>{{50, 50}} << QList<QPoint>{{20, 80}, {80, 80}}
        << QList<QLine>{{196, 132, 196, 108}, {196, 108, 80, 108},  {80, 108, 80, 78},
                        {203, 132, 203, 108}, {203, 108, 320, 108}, {320, 108, 320, 78}};
    // Two valves at 20 and 80 meet in one node: the lines arrive 7 pixels
    // apart. Tops 25 (pixel 225, moved to 222), run at 47.5 (pixel 157.5).
    QTest::newRow("valves at 20 and 80 feeding one node")
        << QList<QPoint>{{20, 20}, {80, 20}} << QList<QPoint>{{50, 80}}
        << QList<QLine>{{80, 222, 80, 157},   {80, 157, 196, 157},  {196, 157, 196, 78},
                        {320, 222, 320, 157}, {320, 157, 203, 157}, {203, 157, 203, 78}};
}

void TestDiagramPainter::lineGeometry()
{
    QFETCH(QList<QPoint>, feeders);
    QFETCH(QList<QPoint>, fed);
    QFETCH(QList<QLine>, lines);

    TestDiagram plant;
    QList<Device *> from;
    for (const QPoint &at : feeders)
        from << plant.valve(at.x(), at.y(), 5, 5);
    // Every feeder is linked to every fed node. Both rows make two links this way, hence six
    // strokes.
    for (const QPoint &at : fed) {
        Device *to = plant.node(at.x(), at.y(), 5, 5);
        for (Device *f : from)
            TestDiagram::link(f, to);
    }
    PaintRecorder recorder(QSize(400, 300));
    plant.record(recorder);

    QCOMPARE(strokesOfWidth(recorder, 5), lines);
    // Boxes first, so the lines pass over them.
    QCOMPARE(recorder.strokes.last().pen.width(), 5);
    // Steps back over the line strokes: with six of them, the seventh stroke from the end must
    // belong to an outline.
    QCOMPARE(recorder.strokes.at(recorder.strokes.size() - lines.size() - 1).pen.width(), 3);
}

void TestDiagramPainter::overlappingRunsAreStacked_data()
{
    // Each line: feeder x and upper edge, fed device x and lower edge.
    QTest::addColumn<QList<QLine>>("lines");
    QTest::addColumn<QList<int>>("runPixelY");

    // Edges 25 and 75 put a run at 47.5 (pixel 157.5), edges 31 and 81 at
    // 53.5 (pixel 139.5); each step of 6 world units is 18 pixels up.
    QTest::newRow("20-40 and 41-60")
        << QList<QLine>{{20, 25, 40, 75}, {41, 25, 60, 75}} << QList<int>{157, 157};
    // Sharing just the end point 40 already counts as overlapping, so the second run moves up a
    // step, from 157.5 to 139.5. In the row above, 40 and 41 are apart and both runs stay at 157.
    QTest::newRow("20-40 and 40-60 touching")
        << QList<QLine>{{20, 25, 40, 75}, {40, 25, 60, 75}} << QList<int>{157, 139};
    // The direction of a run does not matter: 80 to 40 covers 40..80 and so meets 20..60.
    QTest::newRow("20-60 and 80-40")
        << QList<QLine>{{20, 25, 60, 75}, {80, 25, 40, 75}} << QList<int>{157, 139};
    QTest::newRow("20-60, 40-80 and 30-70")
        << QList<QLine>{{20, 25, 60, 75}, {40, 25, 80, 75}, {30, 25, 70, 75}}
        << QList<int>{157, 139, 121};
    // The first two are apart and share a height. The third meets both, but as they are on the
    // same height one step clears them.
    QTest::newRow("20-30, 50-60 and 25-55")
        << QList<QLine>{{20, 25, 30, 75}, {50, 25, 60, 75}, {25, 25, 55, 75}}
        << QList<int>{157, 157, 139};
    // The third run would start at 157.5, where the second lies; one step up, at 139.5, it meets
    // the first, so it needs another step to 121.5.
    QTest::newRow("20-40 higher, 50-60 and 30-55")
        << QList<QLine>{{20, 31, 40, 81}, {50, 25, 60, 75}, {30, 25, 55, 75}}
        << QList<int>{139, 157, 121};
}

void TestDiagramPainter::overlappingRunsAreStacked()
{
    QFETCH(QList<QLine>, lines);
    QFETCH(QList<int>, runPixelY);

    TestDiagram plant;
    // The devices are placed by their edges: with a half height of 5, an upper edge at 25 means a
    // valve at y 20, and a lower edge at 75 a node at y 80.
    for (const QLine &l : lines)
        TestDiagram::link(plant.valve(l.x1(), l.y1() - 5, 2, 5),
                          plant.node(l.x2(), l.y2() + 5, 2, 5));
    PaintRecorder recorder(QSize(400, 300));
    plant.record(recorder);

    QList<int> heights;
    // Of the three strokes of a line only the run across is level, which leaves one height for
    // each line.
    for (const QLine &l : strokesOfWidth(recorder, 5))
        if (l.dy() == 0)
            heights << l.y1();
    QCOMPARE(heights, runPixelY);
}

void TestDiagramPainter::lineColour_data()
{
    QTest::addColumn<QString>("feeder");
    QTest::addColumn<QColor>("colour");

    const QColor red(255, 0, 0);
    const QColor black(0, 0, 0);
    QTest::newRow("open source valve") << "open valve" << red;
    QTest::newRow("closed valve") << "closed valve" << black;
    QTest::newRow("open valve fed by an open valve") << "open valve behind open" << red;
    // Being open is not enough: the valve passes nothing on when its own feeder is closed, and its
    // line is black like that of a closed one.
    QTest::newRow("open valve fed by a closed valve") << "open valve behind closed" << black;
    QTest::newRow("source node") << "node" << red;
}

void TestDiagramPainter::lineColour()
{
    QFETCH(QString, feeder);
    QFETCH(QColor, colour);

    // The feeder at (50, 20) feeds a node at (50, 80); the line runs up at
    // pixel x 200 from 222 to 78.
    TestDiagram plant;
    Device *from = nullptr;
    if (feeder == "node") {
        from = plant.node(50, 20, 5, 5);
    } else {
        ValveDevice *v = plant.valve(50, 20, 5, 5);
        // The row's text is taken apart: its beginning gives the state of this valve, its end that
        // of the valve behind it.
        v->vOpen(feeder.startsWith("open"));
        if (feeder.contains("behind")) {
            // Stands at x 90, so that none of the strokes of its own line equals one of those
            // expected at pixel x 200.
            ValveDevice *before = plant.valve(90, 5, 2, 2);
            before->vOpen(feeder.endsWith("open"));
            TestDiagram::link(before, v);
        }
        from = v;
    }
    TestDiagram::link(from, plant.node(50, 80, 5, 5));

    PaintRecorder recorder(QSize(400, 300));
    plant.record(recorder);
    // Both devices are at the same x, so the run across shrinks to a point, yet it is still
    // recorded as a stroke of its own.
    const QList<QLine> expected = {{200, 222, 200, 157}, {200, 157, 200, 157}, {200, 157, 200, 78}};
    QList<QLine> found;
    for (const PaintRecorder::Stroke &s : recorder.strokes) {
        if (!expected.contains(s.line))
            continue;
        found << s.line;
        QCOMPARE(s.pen.color(), colour);
        QCOMPARE(s.pen.width(), 5);
    }
    // The loop skips strokes it does not know and would pass without finding any; this makes sure
    // that all three came, in order.
    QCOMPARE(found, expected);
    // A pixel on the first riser, which goes from 222 to 157, checks the colour in the finished
    // image too.
    QCOMPARE(plant.render().pixelColor(200, 190), colour);
}

void TestDiagramPainter::doubleClick_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("firstOpen");
    QTest::addColumn<bool>("secondOpen");

    // Boxes: world x 45..55 (pixel 180..220) and 50..60 (200..240),
    // both y 45..55 (pixel 165..135).
    QTest::newRow("inside the first only") << QPointF(190, 150) << true << false;
    // A point on an edge is outside: pixel 180 is exactly world 45, where the first box begins.
    QTest::newRow("on the first's left edge") << QPointF(180, 150) << false << false;
    QTest::newRow("on the first's top edge") << QPointF(190, 135) << false << false;
    // Pixel 220 is world 55: the right edge of the first box, but the middle of the second.
    QTest::newRow("on the first's right edge, inside the second")
        << QPointF(220, 150) << false << true;
    // Every valve under the point is toggled, not just the one painted last.
    QTest::newRow("where both overlap") << QPointF(210, 150) << true << true;
    QTest::newRow("outside every box") << QPointF(5, 5) << false << false;
}

void TestDiagramPainter::doubleClick()
{
    QFETCH(QPointF, at);
    QFETCH(bool, firstOpen);
    QFETCH(bool, secondOpen);

    TestDiagram plant;
    // Both valves start closed, so an open one at the end has been toggled by the click.
    ValveDevice *first = plant.valve(50, 50, 5, 5);
    ValveDevice *second = plant.valve(55, 50, 5, 5);
    plant.render(); // a double click is mapped with the last repaint's rectangles

    plant.painter().toggleAt(at);

    QCOMPARE(first->isOn(), firstOpen);
    QCOMPARE(second->isOn(), secondOpen);
}

QTEST_MAIN(TestDiagramPainter)
#include "tst_diagrampainter.moc"
