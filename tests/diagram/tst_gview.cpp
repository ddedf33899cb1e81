/*
 * Checks that GView paints a canvas of its own colour, lets others draw on it through a signal,
 * and hands on mouse and wheel events as signals. The canvas test grabs the widget as an image.
 * The event test sends one event and watches all five signals, so that a missing signal and a
 * wrong one both show. The last test needs a window on the screen, as it moves the mouse there.
 */
#include <memory>
#include <vector>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "diagram/gview.h"

class TestGView : public QObject
{
    Q_OBJECT

private slots:
    void canvasColour_data();
    void canvasColour();
    void eventSignal_data();
    void eventSignal();
    void moveWithoutButtonIsReported();
};

void TestGView::canvasColour_data()
{
    QTest::addColumn<bool>("drawConnected");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("nothing connected") << false << QColor(205, 255, 255);
    QTest::newRow("draw fills red") << true << QColor(Qt::red);
}

void TestGView::canvasColour()
{
    QFETCH(bool, drawConnected);
    QFETCH(QColor, expected);

    GView view;
    if (drawConnected)
        connect(&view, &GView::draw, &view,
                [&view](QPainter *p) { p->fillRect(view.rect(), Qt::red); });
    // grab() paints the widget into a pixmap without showing it. With draw connected, the red fill
    // has to end up on top of the background.
    const QImage image = view.grab().toImage();

    // The view is never resized, so this is the size it gives itself, in pixels at a device pixel
    // ratio of 1.
    QCOMPARE(image.size(), QSize(400, 300));
    QCOMPARE(image.pixelColor(200, 150), expected);
}

void TestGView::eventSignal_data()
{
    QTest::addColumn<int>("eventType");
    QTest::addColumn<QByteArray>("signal");

    QTest::newRow("move") << int(QEvent::MouseMove)
                          << QByteArray(SIGNAL(mouseMoved(QMouseEvent *)));
    QTest::newRow("press") << int(QEvent::MouseButtonPress)
                           << QByteArray(SIGNAL(mousePressed(QMouseEvent *)));
    QTest::newRow("release") << int(QEvent::MouseButtonRelease)
                             << QByteArray(SIGNAL(mouseReleased(QMouseEvent *)));
    QTest::newRow("double click") << int(QEvent::MouseButtonDblClick)
                                  << QByteArray(SIGNAL(mouseDoubleClicked(QMouseEvent *)));
    QTest::newRow("wheel") << int(QEvent::Wheel) << QByteArray(SIGNAL(wheelMoved(QWheelEvent *)));
}

void TestGView::eventSignal()
{
    QFETCH(int, eventType);
    QFETCH(QByteArray, signal);

    GView view;
    // SIGNAL() puts a code character before the signature, which QSignalSpy expects in this form.
    // The rows use the same macro, so the names can be compared as they are.
    const QList<QByteArray> signalNames = {
        SIGNAL(mouseMoved(QMouseEvent *)),    SIGNAL(mousePressed(QMouseEvent *)),
        SIGNAL(mouseReleased(QMouseEvent *)), SIGNAL(mouseDoubleClicked(QMouseEvent *)),
        SIGNAL(wheelMoved(QWheelEvent *)),
    };
    // A QSignalSpy can't be copied, so the vector holds pointers to them.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const QByteArray &name : signalNames)
        spies.push_back(std::make_unique<QSignalSpy>(&view, name.constData()));

    const QPointF at(30, 40);
    std::unique_ptr<QEvent> event;
    if (eventType == QEvent::Wheel)
        event =
            std::make_unique<QWheelEvent>(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120),
                                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    else
        event = std::make_unique<QMouseEvent>(QEvent::Type(eventType), at, view.mapToGlobal(at),
                                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers before it returns and does not take the event over, so the spies are
    // complete here and the event still exists for comparing its address.
    QCoreApplication::sendEvent(&view, event.get());

    for (qsizetype i = 0; i < signalNames.size(); ++i) {
        QSignalSpy &spy = *spies[i];
        if (signalNames.at(i) != signal) {
            QCOMPARE(spy.count(), 0);
            continue;
        }
        QCOMPARE(spy.count(), 1);
        const QVariant passed = spy.at(0).at(0);
        // The variant has to be read with the pointer type of the signal; the wrong one would give
        // null.
        const void *pointer = eventType == QEvent::Wheel
                                  ? static_cast<const void *>(passed.value<QWheelEvent *>())
                                  : static_cast<const void *>(passed.value<QMouseEvent *>());
        QCOMPARE(pointer, static_cast<const void *>(event.get()));
    }
}

// Qt withholds moves made with no button held from a widget without mouse tracking, so this test
// depends on the view having it switched on.
void TestGView::moveWithoutButtonIsReported()
{
    GView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy moved(&view, &GView::mouseMoved);

    QTest::mouseMove(&view, QPoint(100, 100));
    QTest::mouseMove(&view, QPoint(120, 110));

    // At least one and not exactly two, since the number of moves delivered may depend on the
    // platform.
    QVERIFY(moved.count() >= 1);
    // The event is gone once its delivery has ended: the pointer may be tested for null but not
    // followed.
    QVERIFY(moved.last().at(0).value<QMouseEvent *>());
}

QTEST_MAIN(TestGView)
#include "tst_gview.moc"
