/*
 * Checks that painting which reuses earlier work gives the same picture as painting without it.
 * Random plants are built from fixed seeds; then a whole draw is compared with its single steps,
 * one repaint with the next, and kept label layouts with drawText. Strokes and texts are compared
 * through PaintRecorder, finished pictures as images. The comparisons go by position, so the order
 * of painting has to agree as well.
 */
#include <QtTest>

#include <QPainter>
#include <QScopeGuard>

#include "plant/controllerdevice.h"
#include "plant/device.h"
#include "plant/valvedevice.h"
#include "paintrecorder.h"
#include "testdiagram.h"

namespace {

const QSize canvas(400, 300);

// The steps one at a time: every question goes to the devices themselves.
void recordSteps(TestDiagram &diagram, PaintRecorder &recorder)
{
    QPainter p(&recorder);
    const DiagramPainter painter = diagram.painter();
    painter.prepare(&p, canvas);
    // All devices come before the connections, as in a whole draw; another order would shift the
    // strokes against each other in the comparison.
    for (Device *n : std::as_const(diagram.nodes))
        painter.drawNode(&p, n);
    painter.drawConnections(&p);
}

void compareRecordings(const PaintRecorder &a, const PaintRecorder &b)
{
    // Comparing the sizes first keeps the loop inside both lists, since a failed QCOMPARE leaves
    // this function. The caller carries on, with the test already marked as failed.
    QCOMPARE(a.strokes.size(), b.strokes.size());
    for (qsizetype i = 0; i < a.strokes.size(); ++i) {
        QCOMPARE(a.strokes.at(i).line, b.strokes.at(i).line);
        QCOMPARE(a.strokes.at(i).pen, b.strokes.at(i).pen);
    }
    QCOMPARE(a.texts.size(), b.texts.size());
    for (qsizetype i = 0; i < a.texts.size(); ++i) {
        QCOMPARE(a.texts.at(i).text, b.texts.at(i).text);
        QCOMPARE(a.texts.at(i).box, b.texts.at(i).box);
        QCOMPARE(a.texts.at(i).font, b.texts.at(i).font);
    }
}

const QStringList plainNames = {QStringLiteral("M"), QStringLiteral("J")};

// Layers of devices fed from the layer below, some links skipping layers,
// so that flows and gases meet at many devices.
void buildPlant(TestDiagram &diagram, QRandomGenerator &random,
                const QStringList &names = plainNames)
{
    const char *gases[] = {"Ar", "N2", "O2", "Ar,N2"};
    auto name = [&] { return names.at(random.bounded(int(names.size()))); };
    QList<QList<Device *>> layers;
    for (int layer = 0; layer < 5; ++layer) {
        QList<Device *> devices;
        const int count = 2 + random.bounded(4);
        for (int k = 0; k < count; ++k) {
            const int x = 5 + random.bounded(90);
            // The layers stand at y 8, 28, 48, 68 and 88. With half heights of 2 or 3 they stay
            // clear of each other, while devices within a layer may overlap.
            const int y = 8 + layer * 20;
            const QString gas = QLatin1String(gases[random.bounded(4)]);
            const int kind = random.bounded(3);
            // Only the chosen branch runs, so name() takes a random number for a controller or a
            // node but not for a valve. Any number added, dropped or moved in this function gives
            // every seed another plant.
            Device *n = kind == 0   ? static_cast<Device *>(diagram.valve(x, y, 3, 3, gas))
                        : kind == 1 ? static_cast<Device *>(diagram.mfc(x, y, 4, 3, name(), gas))
                                    : diagram.node(x, y, 4, 2, name(), gas);
            // Opens two valves out of three, so that both flowing and blocked paths occur.
            if (auto *v = qobject_cast<ValveDevice *>(n); v && random.bounded(3) > 0)
                v->vOpen(true);
            if (auto *m = qobject_cast<ControllerDevice *>(n))
                m->setFloating(random.bounded(30));
            devices << n;
        }
        if (!layers.isEmpty()) {
            for (Device *n : std::as_const(devices)) {
                const int feeds = 1 + random.bounded(3);
                for (int f = 0; f < feeds; ++f) {
                    // The feeder may come from any earlier layer, and the device's own layer is
                    // added only after this loop. Links therefore lead from earlier to later
                    // layers and can't form a ring. The same feeder may be picked twice for one
                    // device.
                    const auto &from = layers.at(random.bounded(int(layers.size())));
                    TestDiagram::link(from.at(random.bounded(int(from.size()))), n);
                }
            }
        }
        layers << devices;
    }
}

} // namespace

class TestDrawReuse : public QObject
{
    Q_OBJECT

private slots:
    void wholeDrawPaintsAsTheSteps_data();
    void wholeDrawPaintsAsTheSteps();
    void repaintPaintsTheSame();
    void keptLabelsPaintAsDrawText_data();
    void keptLabelsPaintAsDrawText();
};

void TestDrawReuse::wholeDrawPaintsAsTheSteps_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 12; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void TestDrawReuse::wholeDrawPaintsAsTheSteps()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    TestDiagram diagram;
    buildPlant(diagram, random);
    PaintRecorder whole(canvas);
    diagram.record(whole);
    PaintRecorder steps(canvas);
    recordSteps(diagram, steps);
    // Two empty recordings would compare as equal, so there must be something to compare.
    QVERIFY(!whole.texts.isEmpty());
    compareRecordings(whole, steps);
}

void TestDrawReuse::repaintPaintsTheSame()
{
    QRandomGenerator random(99);
    TestDiagram diagram;
    buildPlant(diagram, random);
    const QImage first = diagram.render();
    PaintRecorder a(canvas);
    diagram.record(a);
    PaintRecorder b(canvas);
    diagram.record(b);
    compareRecordings(a, b);
    // The image from before the recordings must come out again: the draws in between may leave
    // nothing behind that changes the picture.
    QCOMPARE(diagram.render(), first);
}

void TestDrawReuse::keptLabelsPaintAsDrawText_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QSize>("size");
    // Long names overflow their boxes (clipped, lines dropped), spaces end
    // lines, odd canvas sizes put the boxes between pixels.
    const QStringList latin = {
        QStringLiteral("MFC-1"), QStringLiteral("Mix "), QStringLiteral("Purge line north"),
        QStringLiteral("A & B"), QStringLiteral(" J"),   QStringLiteral("קו 2")};
    const QStringList japanese = {QStringLiteral("混合器"), QStringLiteral("パージ ライン 北"),
                                  QStringLiteral("MFC-あ"), QStringLiteral("排気 ")};
    const QString gothic = QStringLiteral("IPAGothic");
    // At 397 x 283 a world unit is 3.97 by 2.83 pixels, so box edges rarely fall on whole pixels.
    // Two fonts, two lists of names and three sizes make twelve rows.
    for (const QSize size : {QSize(400, 300), QSize(397, 283), QSize(1601, 1199)}) {
        const QString at = QStringLiteral(" %1x%2").arg(size.width()).arg(size.height());
        QTest::newRow(qPrintable("default font, latin" + at)) << QString() << latin << size;
        QTest::newRow(qPrintable("default font, japanese" + at)) << QString() << japanese << size;
        QTest::newRow(qPrintable("gothic font, japanese" + at)) << gothic << japanese << size;
        QTest::newRow(qPrintable("gothic font, latin" + at)) << gothic << latin << size;
    }
}

// The labels' kept layouts draw every pixel as drawText lays them out,
// when first laid out and when drawn again.
void TestDrawReuse::keptLabelsPaintAsDrawText()
{
    QFETCH(QString, family);
    QFETCH(QStringList, names);
    QFETCH(QSize, size);
    const QFont appFont = QGuiApplication::font();
    // An empty family stands for the application's own font, which is then left as it is.
    if (!family.isEmpty())
        QGuiApplication::setFont(QFont(family, 11));
    // Runs on every way out, also when a failed QCOMPARE returns early. Otherwise the following
    // rows for the default font would be painted in this one.
    const auto restore = qScopeGuard([&] { QGuiApplication::setFont(appFont); });
    for (quint32 seed = 1; seed <= 8; ++seed) {
        QRandomGenerator random(seed);
        TestDiagram diagram;
        buildPlant(diagram, random, names);
        diagram.mapping().setKeepLabelLayouts(false);
        // drawText's first paint of a large glyph may differ from its
        // repaints by a shade: compare repaints.
        diagram.render(size);
        const QImage plain = diagram.render(size);
        diagram.mapping().setKeepLabelLayouts(true);
        QCOMPARE(diagram.render(size), plain);
        QCOMPARE(diagram.render(size), plain);

        // New flows, new texts: the layouts kept for the old ones do not answer.
        for (Device *n : std::as_const(diagram.nodes))
            if (auto *m = qobject_cast<ControllerDevice *>(n))
                m->setFloating(m->mfcPV + 7);
        diagram.render(size);
        const QImage kept = diagram.render(size);
        // The reference for the new flows is painted without kept layouts, and again rendered once
        // before the image that counts.
        diagram.mapping().setKeepLabelLayouts(false);
        diagram.render(size);
        QCOMPARE(kept, diagram.render(size));
    }
}

QTEST_MAIN(TestDrawReuse)
#include "tst_drawreuse.moc"
