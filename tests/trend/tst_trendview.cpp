/*
 * Checks the trend view by the picture it renders: series go in through setData(), the visible
 * time through setRange(), and image() returns a QImage whose pixels are counted by colour or
 * compared with another picture. Legend clicks are emitted as signals, and the modal save dialog
 * is answered by a timer that was queued before it opened. Titles come from a TrendLog that loads
 * a small file written for the purpose, and are then handed to the view.
 */
#include <QtTest>

#include <QApplication>
#include <QChart>
#include <QFileDialog>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>

#include "trend/trendlog.h"
#include "trend/trendview.h"
#include "trendfixture.h"

namespace {

qsizetype pixelsOf(const QImage &image, const QColor &color)
{
    // Alpha is masked out and the rest must match exactly. Blended pixels along a line do not
    // count, which is why callers compare with a rough threshold and not with an exact number.
    const QRgb wanted = color.rgb();
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a pixel as a QRgb needs an image with 32 bits per pixel.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += (line[x] & 0xffffff) == (wanted & 0xffffff);
    }
    return count;
}

// A flow that steps between two levels, a different pair for each controller.
TrendSeries steppingFlow(const QString &name, int index, qint64 from, qint64 to)
{
    TrendSeries series(name);
    // A range of 600000 ms gives a point every 75000 ms, for index 1 at 20, 23, 20 and so on. The
    // range must span at least 8 ms, or the integer division gives a step of 0 and the loop does
    // not end.
    for (qint64 t = from, step = 0; t < to; t += (to - from) / 8, ++step)
        series.append(t, 10.0 * (index + 1) + (step % 2) * 3.0);
    return series;
}

} // namespace

class TestTrendView : public QObject
{
    Q_OBJECT

private slots:
    void pictureHoldsEverySeriesColour();
    void legendClickHidesAController();
    void saveImageProposesATimedName();
    void titleNamesTheLogAndItsDay_data();
    void titleNamesTheLogAndItsDay();
};

void TestTrendView::pictureHoldsEverySeriesColour()
{
    const qint64 from = 1'800'000'000'000;
    const qint64 to = from + 600'000;
    QList<TrendSeries> flows;
    QList<TrendSeries> setValues;
    for (int i = 0; i < 3; ++i) {
        flows.append(steppingFlow(QStringLiteral("MFC%1").arg(i + 1), i, from, to));
        TrendSeries setValue(flows.last().name);
        // Halfway between the flow's two levels, for the first controller 11.5 between 10 and 13,
        // so the set value's line does not cover the flow's.
        setValue.append(from, 10.0 * (i + 1) + 1.5);
        setValues.append(setValue);
    }
    TrendSeries valve(QStringLiteral("V1"));
    valve.append(from, 0);
    // Open for the middle third of the range, which gives the open colour a wide area to fill.
    valve.append(from + 200'000, 1);
    valve.append(from + 400'000, 0);

    TrendView view;
    view.setData(flows, setValues, {valve}, to);
    view.setRange(from, to);
    const QImage image = view.image(QSize(1000, 600));
    QCOMPARE(image.size(), QSize(1000, 600));
    for (int i = 0; i < flows.size(); ++i)
        QVERIFY2(pixelsOf(image, TrendView::flowColor(i)) > 1000, qPrintable(flows.at(i).name));
    QVERIFY(pixelsOf(image, TrendView::openValveColor()) > 1000);
    // The palette keeps controllers apart beyond its first ten colours.
    QVERIFY(TrendView::flowColor(10) != TrendView::flowColor(0));
}

void TestTrendView::legendClickHidesAController()
{
    const qint64 from = 1'800'000'000'000;
    const qint64 to = from + 60'000;
    TrendView view;
    view.setData({steppingFlow(QStringLiteral("A"), 0, from, to),
                  steppingFlow(QStringLiteral("B"), 1, from, to)},
                 {}, {}, to);
    view.setRange(from, to);
    const QList<QLegendMarker *> markers = view.flowChart()->legend()->markers();
    QCOMPARE(markers.size(), 2);
    // Emitting the signal spares the test from finding the marker's place in the legend. The same
    // click further down has to bring the controller back.
    emit markers.at(1)->clicked();
    QImage image = view.image(QSize(800, 500));
    QVERIFY(pixelsOf(image, TrendView::flowColor(0)) > 500);
    // The legend's own marker keeps its colour.
    QVERIFY(pixelsOf(image, TrendView::flowColor(1)) < 150);
    emit markers.at(1)->clicked();
    image = view.image(QSize(800, 500));
    QVERIFY(pixelsOf(image, TrendView::flowColor(1)) > 500);
}

// One picture after another, never over the last one.
void TestTrendView::saveImageProposesATimedName()
{
    // Single digits are padded: 9:05:07 becomes 090507.
    QCOMPARE(TrendView::proposedFileName(QDateTime(QDate(2026, 12, 31), QTime(9, 5, 7))),
             QString("trend-20261231-090507.png"));

    QTemporaryDir dir;
    // The proposed name is expected in the current directory, so that has to be a temporary one.
    QVERIFY(QDir::setCurrent(dir.path()));
    TrendView view;
    view.setTitle("Plumvane-20261231.log, 2026-12-31");
    view.resize(500, 300);
    view.show();
    QString proposed;
    const QString saved = dir.filePath("saved.png");
    // Queued before saveImageAs(), which does not return while its dialog is open; the timer fires
    // in the dialog's own event loop. If no file dialog is up, the proposal stays empty and the
    // name pattern below does not match.
    QTimer::singleShot(0, &view, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Read before selectFile() puts another name in its place.
        proposed = dialog->selectedFiles().value(0);
        dialog->selectFile(saved);
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    view.saveImageAs();
    QCOMPARE(QFileInfo(proposed).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    QVERIFY2(QRegularExpression("^trend-\\d{8}-\\d{6}\\.png$")
                 .match(QFileInfo(proposed).fileName())
                 .hasMatch(),
             qPrintable(proposed));
    QCOMPARE(QImage(saved).size(), view.size());
    // Leaves the directory before dir removes it: some platforms refuse to delete the current
    // directory, and later tests need one that exists.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
}

void TestTrendView::titleNamesTheLogAndItsDay_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("title");
    const QByteArray header = headerLine({"MFC1", "V1"});
    // The name says the 30th but the data line is from the 31st, and the data wins. Without data
    // lines the day is taken from the name, and a name without a date stands alone.
    QTest::newRow("lines") << "Plumvane-20261230.log" << header + dataLine(noon(), {"2", "1"})
                           << "Plumvane-20261230.log, 2026-12-31";
    QTest::newRow("no lines, dated name")
        << "Plumvane-20261230.log" << header << "Plumvane-20261230.log, 2026-12-30";
    QTest::newRow("no lines, other name") << "copy.log" << header << "copy.log";
}

// The picture says what it shows: the log, its day and the flows' unit.
void TestTrendView::titleNamesTheLogAndItsDay()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, title);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeFile(path, content));
    TrendLog log;
    log.load(path);
    QCOMPARE(log.title(), title);

    TrendView view;
    QCOMPARE(view.flowAxisTitle(), QString("Flow (sccm)"));
    view.setFlowUnit("slm");
    QCOMPARE(view.flowAxisTitle(), QString("Flow (slm)"));
    view.setTitle(log.title());
    view.setData(log.flows, {}, log.valves, log.lastMsecs);
    view.setRange(noon() - 60000, noon() + 60000);
    const QImage withTitle = view.image(QSize(400, 300));
    // Data, range and size stay the same, so a difference between the two pictures can only come
    // from the title.
    view.setTitle(QString());
    const QImage withoutTitle = view.image(QSize(400, 300));
    // The title takes a band at the top of the picture.
    QVERIFY(withTitle.copy(0, 0, 400, 40) != withoutTitle.copy(0, 0, 400, 40));
}

QTEST_MAIN(TestTrendView)
#include "tst_trendview.moc"
