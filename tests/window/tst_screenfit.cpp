// The demo plant's window on a real (virtual) X screen, as a new user sees
// it: every text has its glyphs, no label or button cuts its text, the window
// and Stop All are on the screen, and at the window's minimum size the
// diagram keeps a usable height. Run once per scale factor (QT_SCALE_FACTOR),
// in both languages; each look is saved as a picture beside the build.
#include <QtTest>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTcpServer>
#include <QTextLayout>
#include <QTranslator>

#include "config/config.h"
#include "devices/amfc.h"
#include "diagram/gview.h"
#include "window/body.h"
#include "window/configproblemswindow.h"
#include "window/statusmessage.h"
#include "window/timedactionsdialog.h"

namespace {

// A loaded machine (a sanitizer build, the whole suite at once) may take a
// while to map a window; the wait ends as soon as it is there.
constexpr int exposeTimeout = 30000;

// A glyph index of 0 is the font's "missing glyph" box: no installed font
// had the character.
bool hasAllGlyphs(const QString &text, const QFont &font)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(line, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun &run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0)
                return false;
        }
    }
    return true;
}

int textWidth(const QString &text, const QFontMetrics &metrics)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The width a widget gives its text, or -1 for widgets that show none.
int roomForText(QWidget *w, QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(w)) {
        text = label->text();
        return label->contentsRect().width() - 2 * label->margin();
    }
    if (auto *button = qobject_cast<QPushButton *>(w)) {
        text = button->text().remove(QLatin1Char('&'));
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        return button->style()
            ->subElementRect(QStyle::SE_PushButtonContents, &option, button)
            .width();
    }
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        text = edit->text();
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const QRect contents =
            edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        const QMargins margins = edit->textMargins();
        // QLineEdit keeps two pixels free on either side of its text.
        return contents.width() - margins.left() - margins.right() - 4;
    }
    return -1;
}

QString describe(QWidget *w, const QString &text)
{
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(w->metaObject()->className(), text, w->objectName());
}

// What an operator could not read: texts with missing glyphs and texts cut
// by their widget. An elided text is fine when its tooltip shows all of it.
QStringList unreadable(QWidget &window)
{
    QStringList found;
    if (!hasAllGlyphs(window.windowTitle(), window.font()))
        found << QStringLiteral("window title \"%1\" lacks glyphs").arg(window.windowTitle());
    for (QWidget *w : window.findChildren<QWidget *>()) {
        QString text;
        const int room = roomForText(w, text);
        if (room < 0 || text.isEmpty() || !w->isVisibleTo(&window))
            continue;
        if (!hasAllGlyphs(text, w->font()))
            found << describe(w, text) + QStringLiteral(" lacks glyphs");
        auto *label = qobject_cast<QLabel *>(w);
        if (label && label->wordWrap()) {
            // A wrapped text is cut when its lines need more height.
            const int high = label->heightForWidth(label->width());
            if (high > label->height())
                found << describe(w, text) + QStringLiteral(" needs %1 px high, has %2")
                                                 .arg(high)
                                                 .arg(label->height());
            continue;
        }
        const int needed = textWidth(text, w->fontMetrics());
        if (needed > room && !w->toolTip().contains(text))
            found << describe(w, text) +
                         QStringLiteral(" needs %1 px, has %2").arg(needed).arg(room);
    }
    return found;
}

QStringList unreadable(QMainWindow &window)
{
    QStringList found = unreadable(static_cast<QWidget &>(window));
    for (QAction *menu : window.menuBar()->actions()) {
        QList<QAction *> actions{menu};
        if (menu->menu())
            actions += menu->menu()->actions();
        for (QAction *action : actions) {
            if (!hasAllGlyphs(action->text(), window.menuBar()->font()))
                found << QStringLiteral("menu \"%1\" lacks glyphs").arg(action->text());
        }
    }
    const QString status = window.statusBar()->currentMessage();
    if (!hasAllGlyphs(status, window.statusBar()->font()))
        found << QStringLiteral("status \"%1\" lacks glyphs").arg(status);
    return found;
}

// The widget is whole on the screen and not covered by its ancestors.
bool wholeOnScreen(QWidget *w)
{
    const QRect onScreen(w->mapToGlobal(QPoint(0, 0)), w->size());
    return w->isVisible() && w->screen()->availableGeometry().contains(onScreen) &&
           w->visibleRegion() == QRegion(w->rect());
}

void settle(QWidget &window)
{
    // Layouts answer posted requests; two rounds let nested ones settle.
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    window.repaint();
}

// The scale and the screen's size in pixels, for the pictures' names.
QString lookOf()
{
    const QSize pixels = QGuiApplication::primaryScreen()->geometry().size() *
                         QGuiApplication::primaryScreen()->devicePixelRatio();
    return QStringLiteral("%1-%2x%3")
        .arg(qEnvironmentVariable("QT_SCALE_FACTOR", "1"))
        .arg(pixels.width())
        .arg(pixels.height());
}

// The status bar's fields, each with its place in the bar.
QList<QPair<QWidget *, QRect>> statusFields(QStatusBar *bar, QWidget *message)
{
    QList<QPair<QWidget *, QRect>> fields;
    for (QWidget *w : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w != message && !qobject_cast<QSizeGrip *>(w) && w->isVisible())
            fields.append({w, w->geometry()});
    }
    return fields;
}

QRect spanOf(const QList<QPair<QWidget *, QRect>> &fields)
{
    QRect span;
    for (const auto &field : fields)
        span |= field.second;
    return span;
}

// A panel area scrolls one way only where the window reaches the screen's
// edge that way.
QString wastedRoom(Body &body)
{
    auto *area = body.findChild<QScrollArea *>(QStringLiteral("PanelArea"));
    const QRect screen = body.screen()->availableGeometry();
    const QRect frame = body.frameGeometry();
    // The window leaves room for a window manager's frame.
    const int border = 2 * body.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    const int slack = border + body.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    QStringList found;
    if (area->horizontalScrollBar()->isVisible() && frame.width() < screen.width() - slack)
        found << QStringLiteral("scrolls across in a window %1 of %2 wide")
                     .arg(frame.width())
                     .arg(screen.width());
    if (area->verticalScrollBar()->isVisible() && frame.height() < screen.height() - slack)
        found << QStringLiteral("scrolls down in a window %1 of %2 high")
                     .arg(frame.height())
                     .arg(screen.height());
    return found.join(QStringLiteral("; "));
}

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void languages_data();
    void defaultSize_data() { languages_data(); }
    void defaultSize();
    void dialogs_data() { languages_data(); }
    void dialogs();
    void minimumSize_data() { languages_data(); }
    void minimumSize();
    void statusFieldsStayPut_data() { languages_data(); }
    void statusFieldsStayPut();

private:
    void useLanguage(bool japanese);
    QTemporaryDir dir;
    // The link talks to a server that accepts and stays silent: no other
    // program on this machine gets our lines.
    QTcpServer silentServer;
    QTranslator translator;
};

void TestScreenFit::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(silentServer.listen(QHostAddress::LocalHost));
    QFile demo(QStringLiteral(PLUMVANE_SOURCE_DIR "/examples/demo/Plumvane.cfg"));
    QVERIFY(demo.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(demo.readAll());
    text.replace(QRegularExpression(QStringLiteral("(?m)^KAVIX_PORT .*$")),
                 QStringLiteral("KAVIX_PORT %1").arg(silentServer.serverPort()));
    QFile copy(dir.filePath(QStringLiteral("Plumvane.cfg")));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(text.toUtf8());
    copy.close();
    config.clear();
    QVERIFY(config.readFile(copy.fileName()));
    QVERIFY(translator.load(QStringLiteral(":Plumvane_ja_JP")));
}

void TestScreenFit::languages_data()
{
    QTest::addColumn<bool>("japanese");
    QTest::newRow("ja") << true;
    QTest::newRow("en") << false;
}

void TestScreenFit::useLanguage(bool japanese)
{
    QCoreApplication::removeTranslator(&translator);
    if (japanese)
        QCoreApplication::installTranslator(&translator);
}

void TestScreenFit::defaultSize()
{
    QFETCH(bool, japanese);
    useLanguage(japanese);
    Body body;
    QVERIFY(QTest::qWaitForWindowExposed(&body, exposeTimeout));
    settle(body);
    const QString picture = QStringLiteral(PLUMVANE_BINARY_DIR "/screenfit-%1-x%2.png")
                                .arg(QTest::currentDataTag(), lookOf());
    body.grab().save(picture);

    const QStringList problems = unreadable(body);
    QVERIFY2(problems.isEmpty(),
             qPrintable(problems.join(QStringLiteral("; ")) + " in " + picture));
    QVERIFY2(body.screen()->availableGeometry().contains(body.frameGeometry()),
             qPrintable(picture));
    QVERIFY2(wholeOnScreen(body.findChild<QPushButton *>(QStringLiteral("StopAll"))),
             qPrintable(picture));
    const QString wasted = wastedRoom(body);
    QVERIFY2(wasted.isEmpty(), qPrintable(wasted + " in " + picture));
}

// The windows the menus open, with the plant's names in them.
void TestScreenFit::dialogs()
{
    QFETCH(bool, japanese);
    useLanguage(japanese);
    Body body;
    QVERIFY(QTest::qWaitForWindowExposed(&body, exposeTimeout));
    body.findChild<QAction *>(QStringLiteral("actionControllTimeToOpenClose"))->trigger();
    body.findChild<QAction *>(QStringLiteral("actionAbout"))->trigger();
    body.findChild<QAction *>(QStringLiteral("actionConfigProblems"))->trigger();
    aMFC *mfc = nullptr;
    for (aNode *node : body.plant())
        mfc = mfc ? mfc : qobject_cast<aMFC *>(node);
    QVERIFY(mfc);
    mfc->findChild<QPushButton *>(QStringLiteral("InfoB"))->click();
    const QList<QWidget *> windows{body.timedActionsDialog(), body.aboutPlumvane(), mfc->infoBox,
                                   body.configProblemsWindow()};
    for (qsizetype i = 0; i < windows.size(); ++i) {
        QWidget *window = windows.at(i);
        QVERIFY(QTest::qWaitForWindowExposed(window, exposeTimeout));
        settle(*window);
        const QString picture = QStringLiteral(PLUMVANE_BINARY_DIR "/screenfit-%1%2-%3-x%4.png")
                                    .arg(window->metaObject()->className())
                                    .arg(i)
                                    .arg(QTest::currentDataTag(), lookOf());
        window->grab().save(picture);
        const QStringList problems = unreadable(*window);
        QVERIFY2(problems.isEmpty(),
                 qPrintable(problems.join(QStringLiteral("; ")) + " in " + picture));
        QVERIFY2(window->screen()->availableGeometry().contains(window->frameGeometry()),
                 qPrintable(picture));
        window->hide();
    }
}

void TestScreenFit::minimumSize()
{
    QFETCH(bool, japanese);
    useLanguage(japanese);
    Body body;
    QVERIFY(QTest::qWaitForWindowExposed(&body, exposeTimeout));
    body.resize(body.minimumSize());
    settle(body);
    QCOMPARE(body.size(), body.minimumSize());
    // Room for the boxes and their labels, not a sliver.
    QVERIFY2(body.canvas()->height() >= 8 * body.fontMetrics().height(),
             qPrintable(QString::number(body.canvas()->height())));
    QVERIFY(wholeOnScreen(body.findChild<QPushButton *>(QStringLiteral("StopAll"))));
}

// A message comes and goes beside the fields: they stay where they are and
// look the same, and a message too long for its room is elided there.
void TestScreenFit::statusFieldsStayPut()
{
    QFETCH(bool, japanese);
    useLanguage(japanese);
    Body body;
    QVERIFY(QTest::qWaitForWindowExposed(&body, exposeTimeout));
    settle(body);
    QStatusBar *bar = body.statusBar();
    StatusMessage *message = body.statusMessageField();
    const auto before = statusFields(bar, message);
    QVERIFY(!before.isEmpty());
    const QRect span = spanOf(before);
    const QString scale = lookOf();
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QImage fieldsBefore = bar->grab(span).toImage();
    bar->grab().save(
        QStringLiteral(PLUMVANE_BINARY_DIR "/screenfit-status-%1-x%2-before.png").arg(tag, scale));

    QString text = QStringLiteral("A message longer than the room the fields leave:");
    while (message->fontMetrics().horizontalAdvance(text) < 2 * bar->width())
        text += QStringLiteral(" and more");
    body.showStatusMessage(text);
    settle(body);
    const QString after =
        QStringLiteral(PLUMVANE_BINARY_DIR "/screenfit-status-%1-x%2-after.png").arg(tag, scale);
    bar->grab().save(after);
    QCOMPARE(statusFields(bar, message), before);
    QVERIFY2(bar->grab(span).toImage() == fieldsBefore, qPrintable(after));
    QVERIFY(message->isVisible());
    QVERIFY2(message->geometry().right() < span.left(), qPrintable(after));
    QVERIFY2(message->text().endsWith(QChar(0x2026)), qPrintable(message->text()));
    QCOMPARE(message->toolTip(), text);
    QVERIFY(message->fontMetrics().horizontalAdvance(message->text()) <=
            message->contentsRect().width());

    message->clearMessage();
    settle(body);
    QCOMPARE(statusFields(bar, message), before);
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
