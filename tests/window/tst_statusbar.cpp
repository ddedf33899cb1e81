// The status bar's fields keep their places whatever their texts do, and a
// message takes only the room they leave.
#include <QtTest>

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "messagelog.h"
#include "plantconfig.h"
#include "window/body.h"
#include "window/statusfields.h"
#include "window/statusmessage.h"

// The first two tests put the status widgets into a bare QMainWindow, where widths and contents
// are under the test's control; the last goes through a real Body to reach the log.
class TestStatusBar : public QObject
{
    Q_OBJECT

private slots:
    void fieldsKeepTheirPlaces();
    void messageIsElidedAndGoes();
    void panelMessageReachesTheLog();
};

void TestStatusBar::fieldsKeepTheirPlaces()
{
    QMainWindow window;
    QStatusBar *bar = window.statusBar();
    auto *message = new StatusMessage;
    // Stretch 1 gives the message the spare width, while the permanent widgets sit to its right in
    // the order they are added: late, left, right.
    bar->addWidget(message, 1);
    auto *left = new QLabel(QStringLiteral("left field"));
    auto *right = new QLabel(QStringLiteral("a rather long right field"));
    auto *late = new QLabel(QStringLiteral("shown later"));
    // A widget hidden explicitly stays hidden when its window is shown, so this field starts out
    // without ever having been visible.
    late->hide();
    bar->addPermanentWidget(late);
    bar->addPermanentWidget(left);
    bar->addPermanentWidget(right);
    new StatusFields(bar, message);
    window.resize(800, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The left field's x depends on the width kept for the right field, so it would shift if that
    // room were given up.
    const int leftAt = left->x();

    // Shorter, and gone: the field keeps its room.
    right->setText(QStringLiteral("short"));
    QTRY_COMPARE(left->x(), leftAt);
    // The comparison above can pass before any new layout has happened. Waiting runs the pending
    // layout events, and only then does the second comparison mean something.
    QTest::qWait(20);
    QCOMPARE(left->x(), leftAt);
    right->hide();
    QTest::qWait(20);
    QCOMPARE(left->x(), leftAt);

    // A field never shown takes no room until it shows.
    QVERIFY(leftAt - message->geometry().right() < 20);
    late->show();
    QTRY_VERIFY(late->x() < leftAt);
    QCOMPARE(left->x(), leftAt);
    late->hide();
    QTest::qWait(20);
    QCOMPARE(left->x(), leftAt);

    // The late field is hidden again, but it has been shown once, so the message must still end
    // before the place it had.
    message->showMessage(QString(200, QLatin1Char('x')));
    QTest::qWait(20);
    QCOMPARE(left->x(), leftAt);
    QVERIFY(message->geometry().right() < late->x());
}

void TestStatusBar::messageIsElidedAndGoes()
{
    QMainWindow window;
    auto *message = new StatusMessage;
    window.statusBar()->addWidget(message, 1);
    window.statusBar()->addPermanentWidget(new QLabel(QStringLiteral("field")));
    window.resize(300, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString text = QStringLiteral("a message far too long for a window of three hundred "
                                        "pixels, whatever the font");
    // The message expires after 50 ms; the QTRY checks further down wait for that.
    message->showMessage(text, 50);
    QCOMPARE(message->message(), text);
    QCOMPARE(message->toolTip(), text);
    QVERIFY(message->text().endsWith(QChar(0x2026)));
    // Without its closing ellipsis (U+2026) the shown text must be a plain beginning of the full
    // one, which message() and the tooltip still hold.
    QVERIFY(text.startsWith(message->text().chopped(1)));
    // Wider, more of it shows.
    const qsizetype shown = message->text().size();
    window.resize(600, 100);
    QTRY_VERIFY(message->text().size() > shown);
    QTRY_COMPARE(message->message(), QString());
    QCOMPARE(message->text(), QString());
    QCOMPARE(message->toolTip(), QString());

    // An expired message does not block the next one, and a text that fits is shown without an
    // ellipsis.
    message->showMessage(QStringLiteral("short"));
    QCOMPARE(message->text(), QStringLiteral("short"));
}

void TestStatusBar::panelMessageReachesTheLog()
{
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(loadPlantConfig(1, false, "KAVIX_RECONNECT 0\n"));
    {
        // The inner scope destroys the Body before the log is read.
        Body body;
        body.showStatusMessage(QStringLiteral("a message for the operator"));
        QCOMPARE(body.statusMessageField()->message(),
                 QStringLiteral("a message for the operator"));
    }
    QCOMPARE(messageLogLines(QStringLiteral("a message for")),
             QStringList{QStringLiteral("a message for the operator")});
    // Leaves the temporary directory before dir's destructor removes it, so the process does not
    // keep a deleted directory as its current one.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
}

QTEST_MAIN(TestStatusBar)
#include "tst_statusbar.moc"
