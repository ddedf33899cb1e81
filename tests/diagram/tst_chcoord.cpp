/*
 * Checks ChCoord, which converts between world and screen coordinates and draws text fitted to a
 * rectangle. Each mapping row names a conversion, a world rectangle and an input, and one test
 * body looks the conversion up and compares its result. The text tests paint through a QPainter
 * onto a PaintRecorder, so that the font and box which reached the device can be read back. One of
 * them sets a long-lived ChCoord against new ones given the same random labels.
 */
#include <limits>

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include "diagram/chcoord.h"
#include "paintrecorder.h"

class TestChCoord : public QObject
{
    Q_OBJECT

private slots:
    void mapping_data();
    void mapping();
    void fittedPointSize_data();
    void fittedPointSize();
    void keptSizesFitAsFreshOnes();
};

using Mapping = double (ChCoord::*)(double) const;

void TestChCoord::mapping_data()
{
    // Rows fill these columns by position, and the types must match exactly: a plain 0 would be an
    // int and not fit a double column, hence "0.".
    QTest::addColumn<QString>("operation");
    QTest::addColumn<double>("worldX0");
    QTest::addColumn<double>("worldY0");
    QTest::addColumn<double>("worldX1");
    QTest::addColumn<double>("worldY1");
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("expected");

    // Screen 0, 0, 400, 300 throughout.
    QTest::newRow("toScreenX(25)") << "toScreenX" << 0. << 0. << 100. << 100. << 25. << 100.;
    // World y grows upwards and screen y downwards: world 0 is the bottom edge, 300, and world 100
    // the top edge, 0.
    QTest::newRow("toScreenY(0)") << "toScreenY" << 0. << 0. << 100. << 100. << 0. << 300.;
    QTest::newRow("toScreenY(100)") << "toScreenY" << 0. << 0. << 100. << 100. << 100. << 0.;
    // A distance leaves out the origin but keeps the direction of its axis: 10 * 400 / 100 = 40
    // pixels to the right, 10 * 300 / 100 = 30 pixels up, so -30.
    QTest::newRow("toScreenDX(10)") << "toScreenDX" << 0. << 0. << 100. << 100. << 10. << 40.;
    QTest::newRow("toScreenDY(10)") << "toScreenDY" << 0. << 0. << 100. << 100. << 10. << -30.;
    QTest::newRow("toWorldX(200)") << "toWorldX" << 0. << 0. << 100. << 100. << 200. << 50.;
    QTest::newRow("toWorldY(300)") << "toWorldY" << 0. << 0. << 100. << 100. << 300. << 0.;
    QTest::newRow("toWorldY(0)") << "toWorldY" << 0. << 0. << 100. << 100. << 0. << 100.;
    // The origin is taken off before scaling: (60 - 50) * 400 / 100 = 40.
    QTest::newRow("world x 50..150: toScreenX(60)")
        << "toScreenX" << 50. << 0. << 150. << 100. << 60. << 40.;
    // Swapped world ends mirror the axis: world 100 is at pixel 0 and world 0 at pixel 400. Back
    // again, pixel 100 is a quarter of the way from 100 down to 0, which is 75.
    QTest::newRow("world x 100..0: toScreenX(100)")
        << "toScreenX" << 100. << 0. << 0. << 100. << 100. << 0.;
    QTest::newRow("world x 100..0: toScreenX(0)")
        << "toScreenX" << 100. << 0. << 0. << 100. << 0. << 400.;
    QTest::newRow("world x 100..0: toWorldX(100)")
        << "toWorldX" << 100. << 0. << 0. << 100. << 100. << 75.;
    QTest::newRow("world y 100..0: toScreenY(100)")
        << "toScreenY" << 0. << 100. << 100. << 0. << 100. << 300.;
}

void TestChCoord::mapping()
{
    QFETCH(QString, operation);
    QFETCH(double, worldX0);
    QFETCH(double, worldY0);
    QFETCH(double, worldX1);
    QFETCH(double, worldY1);
    QFETCH(double, input);
    QFETCH(double, expected);

    // A name missing here makes value() return a null member pointer, which must not be called: a
    // row with a new operation needs its entry in this table.
    const QHash<QString, Mapping> operations = {
        {"toScreenX", &ChCoord::toScreenX},   {"toScreenY", &ChCoord::toScreenY},
        {"toScreenDX", &ChCoord::toScreenDX}, {"toScreenDY", &ChCoord::toScreenDY},
        {"toWorldX", &ChCoord::toWorldX},     {"toWorldY", &ChCoord::toWorldY},
    };
    ChCoord coord;
    coord.setScreen(0, 0, 400, 300);
    coord.setWorld(worldX0, worldY0, worldX1, worldY1);
    QCOMPARE((coord.*operations.value(operation))(input), expected);
}

void TestChCoord::fittedPointSize_data()
{
    QTest::addColumn<double>("widthFactor");
    QTest::addColumn<double>("heightFactor");
    QTest::addColumn<int>("expected");

    // Factors scale the label's natural size; the font starts at 20 points.
    QTest::newRow("twice as wide, natural height") << 2. << 1. << 20;
    // The tighter side decides: half the width allows 20 * 0.5 = 10 points, whatever room the
    // height leaves.
    QTest::newRow("half as wide, natural height") << 0.5 << 1. << 10;
    QTest::newRow("natural width, half as high") << 1. << 0.5 << 10;
    QTest::newRow("twice as wide and high") << 2. << 2. << 40;
    // 20 * 0.66 = 13.2 comes out as the whole size 13.
    QTest::newRow("0.66 as wide, natural height") << 0.66 << 1. << 13;
    // 20 * 0.01 = 0.2 is below any whole size, so the result stops at 1.
    QTest::newRow("a hundredth as wide and high") << 0.01 << 0.01 << 1;
    // Found by probing the plant fuzz target by hand: a box far larger than any
    // screen went past int (undefined), now the size stops at int's end.
    QTest::newRow("beyond int") << 1e12 << 1e12 << std::numeric_limits<int>::max();
}

void TestChCoord::fittedPointSize()
{
    QFETCH(double, widthFactor);
    QFETCH(double, heightFactor);
    QFETCH(int, expected);

    const QString label = QStringLiteral("Ar-Line");
    const int flags = Qt::AlignCenter;
    QFont font;
    font.setPointSize(20);
    PaintRecorder device(QSize(400, 300));
    QPainter painter(&device);
    painter.setFont(font);
    // Measured with the same painter and font that the fit starts from, as the size depends on the
    // installed fonts. The 1000 x 1000 rectangle is only ample room.
    const QRectF natural = painter.boundingRect(QRectF(0, 0, 1000, 1000), flags, label);
    const QRectF rect(10, 10, natural.width() * widthFactor, natural.height() * heightFactor);

    ChCoord().drawFittedText(&painter, rect, font, flags, 1, label);

    // A single-line label must arrive as one text; the lines below read entry 0.
    QCOMPARE(device.texts.size(), 1);
    QCOMPARE(device.texts.at(0).text, label);
    QCOMPARE(device.texts.at(0).font.pointSize(), expected);
    // The painter has its own font back after the call, although the text was drawn in another
    // size.
    QCOMPARE(painter.font().pointSizeF(), 20.);
}

// A mapping keeps the labels' natural sizes between repaints: every label it
// fits comes out at the size a mapping that measures afresh gives it.
void TestChCoord::keptSizesFitAsFreshOnes()
{
    const QStringList labels{"Ar-Line", "N2\n[1 N2]", "Mix", "Ar-Line\n[0.5 Ar 2 O2]"};
    const int flagSets[] = {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter};
    QRandomGenerator random(7);
    ChCoord kept;
    PaintRecorder keptDevice(QSize(400, 300));
    PaintRecorder freshDevice(QSize(400, 300));
    QPainter keptPainter(&keptDevice);
    QPainter freshPainter(&freshDevice);
    for (int i = 0; i < 200; ++i) {
        QFont font;
        // Sizes 8, 12 and 16. With four labels and two flag sets that makes 3 * 4 * 2 = 24
        // combinations, so 200 rounds are bound to ask the kept mapping for some of them again.
        font.setPointSize(8 + random.bounded(3) * 4);
        const QString label = labels.at(random.bounded(int(labels.size())));
        const int flags = flagSets[random.bounded(2)];
        // Widths 10..209 and heights 5..84: a repeated label mostly meets another rectangle, so
        // its kept natural size has to be fitted anew.
        const QRectF rect(5, 5, 10 + random.bounded(200), 5 + random.bounded(80));
        kept.drawFittedText(&keptPainter, rect, font, flags, 1, label);
        ChCoord().drawFittedText(&freshPainter, rect, font, flags, 1, label);
    }
    QCOMPARE(keptDevice.texts.size(), freshDevice.texts.size());
    for (qsizetype i = 0; i < keptDevice.texts.size(); ++i) {
        QCOMPARE(keptDevice.texts.at(i).font, freshDevice.texts.at(i).font);
        QCOMPARE(keptDevice.texts.at(i).box, freshDevice.texts.at(i).box);
    }
}

QTEST_MAIN(TestChCoord)
#include "tst_chcoord.moc"
