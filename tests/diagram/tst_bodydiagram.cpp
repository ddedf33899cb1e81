#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "config/config.h"
#include "devices/anode.h"
#include "diagram/gview.h"
#include "link/kavix.h"
#include "scriptedserver.h"
#include "window/body.h"

// The diagram as the window draws it on its own canvas, from a configuration.
class TestBodyDiagram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void canvasShowsDiagramBackground();
    void doubleClickTogglesConfiguredValve();

private:
    QTemporaryDir dir;
};

void TestBodyDiagram::initTestCase()
{
    // The window writes its logs into the working directory.
    QVERIFY(QDir::setCurrent(dir.path()));
    config.clear();
    QVERIFY(config.readFile(QStringLiteral(PLUMVANE_TEST_DATA "/diagram.cfg")));
}

void TestBodyDiagram::canvasShowsDiagramBackground()
{
    Body body;
    GView *canvas = body.canvas();
    const QImage image = canvas->grab().toImage();
    QCOMPARE(image.pixelColor(canvas->width() / 8, canvas->height() / 8), QColor(255, 255, 240));
}

void TestBodyDiagram::doubleClickTogglesConfiguredValve()
{
    // The diagram acts only while the panel is linked.
    ScriptedServer server;
    QFile cfg("run.cfg");
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    cfg.write(QString("INCLUDE %1/diagram.cfg\nKAVIX_PORT %2\n")
                  .arg(PLUMVANE_TEST_DATA)
                  .arg(server.port())
                  .toUtf8());
    cfg.close();
    config.clear();
    QVERIFY(config.readFile("run.cfg"));
    Body body;
    QVERIFY2(!body.plant().isEmpty(), "the plant was not built from the configuration");
    QVERIFY(QTest::qWaitForWindowExposed(&body));
    QTRY_VERIFY_WITH_TIMEOUT(body.link()->isLinked(), 5000);
    GView *canvas = body.canvas();
    aNode *valve = body.plant().first();
    // World 100 x 100 on the canvas: the box's upper edge at 55, its right
    // part at 54, clear of the left-aligned label.
    const QPoint edge(int(canvas->width() * 0.54), int(canvas->height() * 0.45));

    QCOMPARE(canvas->grab().toImage().pixelColor(edge), QColor(170, 150, 0));
    QTest::mouseDClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->rect().center());
    QVERIFY(valve->isOn());
    QCOMPARE(canvas->grab().toImage().pixelColor(edge), QColor(230, 210, 0));
}

QTEST_MAIN(TestBodyDiagram)
#include "tst_bodydiagram.moc"
