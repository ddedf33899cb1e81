/*
 * Checks the texts, style sheets and layout of the valve and controller panels, first as bare
 * generated forms and then as panels filled from a device. The bare forms show placeholder texts
 * such as "Gas Name"; the panels replace some of these with the device's values. Widgets are
 * mostly found by object name, so those names are part of what is tested. The last test repeats
 * parts of this with a translator installed, which affects the whole application until it is
 * removed.
 */
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include "devices/amfc.h"
#include "devices/avalve.h"
#include "devices/style.h"
#include "plant/controllerdevice.h"
#include "plant/valvedevice.h"
#include "ui_avalve.h"
#include "ui_mfcc.h"

namespace {

// Style state 0 is open and goes with the word "Opening"; state 1 is closed and goes with
// "Closing". The panels must use these same sheets.
const char openSheet[] = "background-color: rgb(255, 255, 121); color: rgb(0, 0, 0);";
const char closedSheet[] = "background-color: rgb(149, 149, 149); color: rgb(255, 255, 255);";

// A missing widget yields a text that names it, so the comparison fails with a readable message
// instead of a crash on a null pointer.
template <typename W> QString textOf(QWidget *form, const char *name)
{
    auto *w = form->findChild<W *>(QLatin1String(name));
    return w ? w->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
}

// The panel owns its device here: it is all there is of the plant.
aValve *newValve()
{
    // The device is made without a parent because the panel's constructor needs it first. Once
    // reparented, it is deleted along with the panel, so callers have one object to release.
    auto *device =
        new ValveDevice("1", "0 0 1 1", "N2", 1.0, "L3", "VB", "ch1", 0, 0, 4, 4, nullptr, "");
    auto *panel = new aValve(device);
    device->setParent(panel);
    return panel;
}

aMFC *newMfc()
{
    auto *device = new ControllerDevice("2", "0 0 1 1", "Ar", 1.0, "MFC1", "MB", "c2", 0, 0, 4, 4,
                                        0, 0, nullptr);
    auto *panel = new aMFC(device);
    device->setParent(panel);
    return panel;
}

} // namespace

class TestPanels : public QObject
{
    Q_OBJECT

private slots:
    void style_data();
    void style();
    void freshValveForm();
    void valvePanel();
    void freshControllerForm();
    void controllerPanel();
    void japanese();
};

void TestPanels::style_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("0") << 0 << "Opening" << openSheet;
    QTest::newRow("1") << 1 << "Closing" << closedSheet;
    // States outside 0 and 1, on either side, give empty strings for both word and sheet.
    QTest::newRow("2") << 2 << ""
                       << "";
    QTest::newRow("-1") << -1 << ""
                        << "";
}

void TestPanels::style()
{
    QFETCH(int, state);
    Style s;
    QTEST(s.stateText(state), "text");
    QTEST(s.stateSheet(state), "sheet");
}

void TestPanels::freshValveForm()
{
    QFrame frame;
    Ui_aValve form;
    form.setupUi(&frame);
    QCOMPARE(frame.objectName(), QStringLiteral("aValve"));
    QCOMPARE(frame.size(), QSize(94, 108));
    QCOMPARE(frame.sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    QCOMPARE(frame.windowTitle(), QStringLiteral("Frame"));
    QCOMPARE(textOf<QPushButton>(&frame, "B"), QStringLiteral("On/Off"));
    QCOMPARE(textOf<QLabel>(&frame, "L1"), QStringLiteral("Gas Name"));
    QCOMPARE(textOf<QLabel>(&frame, "L2"), QStringLiteral("Line Name"));
    QCOMPARE(textOf<QLineEdit>(&frame, "DispTimeToOpen"), QStringLiteral("---"));
    QCOMPARE(textOf<QLineEdit>(&frame, "DispTimeToClose"), QStringLiteral("---"));
    QCOMPARE(form.B->maximumWidth(), 60);
    QCOMPARE(form.gridLayout->spacing(), 3);
    int row, column, rowSpan, columnSpan;
    const QList<QWidget *> column0{form.B, form.L1, form.L2, form.DispTimeToOpen,
                                   form.DispTimeToClose};
    // The list is in row order, so the index is also the expected row: L2, at index 2, must sit in
    // row 2, column 0 and span one cell.
    for (int i = 0; i < column0.size(); ++i) {
        form.gridLayout->getItemPosition(form.gridLayout->indexOf(column0.at(i)), &row, &column,
                                         &rowSpan, &columnSpan);
        QCOMPARE((QList<int>{row, column, rowSpan, columnSpan}), (QList<int>{i, 0, 1, 1}));
    }
}

void TestPanels::valvePanel()
{
    QScopedPointer<aValve> v(newValve());
    QCOMPARE(v->objectName(), QStringLiteral("aValve"));
    QCOMPARE(textOf<QLabel>(v.get(), "L1"), QStringLiteral("N2"));
    QCOMPARE(textOf<QLabel>(v.get(), "L2"), QStringLiteral("L3"));
    auto *b = v->findChild<QPushButton *>("B");
    QCOMPARE(b->text(), QStringLiteral("Closing"));
    QCOMPARE(b->styleSheet(), QLatin1String(closedSheet));
    // The panel is never shown here, so isVisible() would be false for all its fields. isHidden()
    // tells whether the field itself has been hidden.
    QVERIFY(v->findChild<QLineEdit *>("DispTimeToOpen")->isHidden());
    QVERIFY(v->findChild<QLineEdit *>("DispTimeToClose")->isHidden());
    // Showing one time field must leave the other hidden, as the two are switched separately.
    v->showTimeToCloseField();
    QVERIFY(!v->findChild<QLineEdit *>("DispTimeToClose")->isHidden());
    QVERIFY(v->findChild<QLineEdit *>("DispTimeToOpen")->isHidden());
    // The device is opened directly, not by the button, so the new word and sheet show that the
    // panel follows its device.
    v->valve()->vOpen(true);
    QCOMPARE(b->text(), QStringLiteral("Opening"));
    QCOMPARE(b->styleSheet(), QLatin1String(openSheet));
}

void TestPanels::freshControllerForm()
{
    QFrame frame;
    Ui_MFCC form;
    form.setupUi(&frame);
    QCOMPARE(frame.objectName(), QStringLiteral("MFCC"));
    QCOMPARE(frame.size(), QSize(164, 153));
    QCOMPARE(textOf<QLabel>(&frame, "DispName"), QStringLiteral("MFC Name"));
    QCOMPARE(textOf<QLabel>(&frame, "OCStat"), QStringLiteral("Closing"));
    QCOMPARE(textOf<QLabel>(&frame, "label"), QStringLiteral("Floating"));
    QCOMPARE(textOf<QLabel>(&frame, "label_5"), QStringLiteral("Curr. SP"));
    QCOMPARE(textOf<QLabel>(&frame, "label_2"), QStringLiteral("New SP"));
    QCOMPARE(textOf<QLabel>(&frame, "label_3"), QStringLiteral("Purge Mag."));
    QCOMPARE(textOf<QPushButton>(&frame, "InfoB"), QStringLiteral("Info"));
    QCOMPARE(textOf<QPushButton>(&frame, "UpdateSetPoint"), QStringLiteral("Set"));
    QCOMPARE(textOf<QLineEdit>(&frame, "Purge"), QStringLiteral("1"));
    // Floating has to be a child of the info frame to disappear with it when the frame is hidden.
    QCOMPARE(form.Floating->parentWidget(), form.InfoFrame);
    QCOMPARE(form.gridLayout_3->contentsMargins(), QMargins(2, 2, 2, 2));
}

void TestPanels::controllerPanel()
{
    QScopedPointer<aMFC> m(newMfc());
    QCOMPARE(textOf<QLabel>(m.get(), "DispName"), QStringLiteral("MFC1"));
    auto *state = m->findChild<QLabel *>("OCStat");
    QCOMPARE(state->text(), QStringLiteral("Closing"));
    QCOMPARE(state->styleSheet(), QLatin1String(closedSheet));
    // The measured flow and the current set point are for display; only the new set point and the
    // purge value, checked next, accept typing.
    for (const char *name : {"Floating", "NowSetPoint"})
        QVERIFY(m->findChild<QLineEdit *>(name)->isReadOnly());
    for (const char *name : {"NewSetPoint", "Purge"})
        QVERIFY(!m->findChild<QLineEdit *>(name)->isReadOnly());
    QCOMPARE(textOf<QLineEdit>(m.get(), "Purge"), QStringLiteral("1"));
    QVERIFY(m->hasInfoFrame());
    m->hideInfoFrame();
    QVERIFY(!m->hasInfoFrame());
    // The name and the state lie outside the info frame, so they must remain when it is hidden.
    QVERIFY(!m->findChild<QLabel *>("DispName")->isHidden());
    QVERIFY(!state->isHidden());
}

// Style keeps its English words; the panels' own labels are translated.
void TestPanels::japanese()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":Plumvane_ja_JP")));
    // Forms take their texts while being set up, so the translator has to be installed before the
    // form and the panels below are created.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    Style s;
    QCOMPARE(s.stateText(0), QStringLiteral("Opening"));
    QCOMPARE(s.stateText(1), QStringLiteral("Closing"));

    QFrame frame;
    Ui_aValve form;
    form.setupUi(&frame);
    QCOMPARE(form.L1->text(), QStringLiteral("ガス名"));
    QCOMPARE(form.B->text(), QStringLiteral("開/閉"));
    QScopedPointer<aValve> v(newValve());
    // The bare form's button was translated, but the panel overwrites that text with the word from
    // Style, which stays English.
    QCOMPARE(v->findChild<QPushButton *>("B")->text(), QStringLiteral("Closing"));

    QScopedPointer<aMFC> m(newMfc());
    QCOMPARE(textOf<QLabel>(m.get(), "label"), QStringLiteral("現在流量"));
    QCOMPARE(textOf<QPushButton>(m.get(), "UpdateSetPoint"), QStringLiteral("設定"));
    QCOMPARE(textOf<QLabel>(m.get(), "OCStat"), QStringLiteral("Closing"));
    // Removing the translator ends its effect on the whole application, so forms created
    // afterwards get their English texts again.
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(TestPanels)
#include "tst_panels.moc"
