/*
 * Builds small plants with valve panels and checks them from outside: by button clicks, typed
 * times, device signals and lines exchanged with a peer over the link. Tests that need the link
 * create a LinkFixture first and hand it to the TestPlant; the others work on the plant alone.
 * Data-driven tests read their row with QFETCH or QTEST and set up valves afresh, so rows share
 * nothing but the working directory and its log. On the link, a test first waits for the lines
 * sent at start and then clears or counts past them, because later checks compare exact lines or
 * positions.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "devices/avalve.h"
#include "plant/valvedevice.h"
#include "plant/cond.h"
#include "plant/ticktimer.h"
#include "linkfixture.h"
#include "messagelog.h"
#include "testplant.h"

namespace {

// Looks the field up by its object name among the panel's children. A name the form lacks gives
// null, which the callers dereference without a check, so renaming a field in the form means
// renaming it here.
QLineEdit *field(aValve *v, const char *name)
{
    return v->findChild<QLineEdit *>(QLatin1String(name));
}

QPushButton *button(aValve *v)
{
    return v->findChild<QPushButton *>(QStringLiteral("B"));
}

} // namespace

class TestAValve : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commands_data();
    void commands();
    void isOnReply_data();
    void isOnReply();
    void exclusivePartners_data();
    void exclusivePartners();
    void countdownText_data();
    void countdownText();
    void typedTimes_data();
    void typedTimes();
    void disabledCountdownStillFires();
    void refusalLeavesLinkRunning();

private:
    QTemporaryDir workDir;
};

void TestAValve::initTestCase()
{
    QVERIFY(workDir.isValid());
    // The log is addressed by the relative name log.log, so the process has to work inside the
    // temporary directory before a test writes or removes it.
    QVERIFY(QDir::setCurrent(workDir.path()));
}

void TestAValve::commands_data()
{
    QTest::addColumn<QString>("normallyOn");
    QTest::addColumn<bool>("startsOpen");
    QTest::addColumn<QStringList>("firstPress");
    QTest::addColumn<QStringList>("secondPress");
    // Order matters in these lists: the command to the valve's own node comes first, then one
    // status event per channel, LA before LB, as the channels are added in commands().
    const QStringList on{"Plumvane.3>VB ChOn ch3", "Plumvane.LA>System _EvNewStat Valve 1",
                         "Plumvane.LB>System _EvNewStat Valve 1"};
    const QStringList off{"Plumvane.3>VB ChOff ch3", "Plumvane.LA>System _EvNewStat Valve 0",
                          "Plumvane.LB>System _EvNewStat Valve 0"};
    // On a normally open valve the coil command is inverted while the reported status is not:
    // opening sends ChOff with status 1, closing sends ChOn with status 0.
    const QStringList openByOff{off.at(0), on.at(1), on.at(2)};
    const QStringList closeByOn{on.at(0), off.at(1), off.at(2)};
    QTest::newRow("ordinary") << "" << false << on << off;
    QTest::newRow("N_OFF") << "N_OFF" << false << on << off;
    // Such a valve starts open, so the first press closes it and the second opens it again.
    QTest::newRow("N_ON") << "N_ON" << true << closeByOn << openByOff;
    // The mixed spelling must act like N_ON, so the option is matched without regard to case.
    QTest::newRow("n_On") << "n_On" << true << closeByOn << openByOff;
}

void TestAValve::commands()
{
    QFETCH(QString, normallyOn);
    QFETCH(bool, startsOpen);
    QFETCH(QStringList, firstPress);
    QFETCH(QStringList, secondPress);
    LinkFixture link;
    // Declared after the link, the plant is destroyed before it, so its devices do not outlive the
    // link they were given.
    TestPlant plant(link.link());
    aValve *v = plant.valvePanel("3", "N2", "L3", 0, 1.0, normallyOn);
    TestPlant::channel(v, "LA");
    TestPlant::channel(v, "LB");
    QCOMPARE(v->isOn(), startsOpen);
    // The button's word names the present state: "Opening" stands for open and "Closing" for
    // closed, not for what a press would do.
    QCOMPARE(button(v)->text(), startsOpen ? QStringLiteral("Opening") : QStringLiteral("Closing"));
    QCOMPARE(v->statText(),
             startsOpen ? QStringLiteral("V[N2 L3,Open]") : QStringLiteral("V[N2 L3,Close]"));
    QVERIFY(link.start());
    // Both start-up lines must have arrived before clearLines(), or a late one would be counted
    // among the three lines of the first press.
    QVERIFY(link.waitForLines(2));
    QCOMPARE(link.lines(), (QStringList{"Plumvane.3>System flgon VB", "Plumvane.3>VB IsOn ch3"}));

    link.clearLines();
    button(v)->click();
    QVERIFY(link.waitForLines(3));
    QCOMPARE(link.lines(), firstPress);
    QCOMPARE(v->isOn(), !startsOpen);

    link.clearLines();
    // The second change goes through toggle() instead of the button, so both ways in are held to
    // the same lines and the same end state.
    v->toggle();
    QVERIFY(link.waitForLines(3));
    QCOMPARE(link.lines(), secondPress);
    QCOMPARE(v->isOn(), startsOpen);
}

void TestAValve::isOnReply_data()
{
    QTest::addColumn<QString>("normallyOn");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("stat");
    QTest::addColumn<bool>("published");
    QTest::newRow("own channel 1") << ""
                                   << "VB>Plumvane.3 @IsOn ch3 1"
                                   << "Open" << true;
    QTest::newRow("own channel 0") << ""
                                   << "VB>Plumvane.3 @IsOn ch3 0"
                                   << "Close" << false;
    // Just the value 1 counts as on: a 2 leaves the closed valve closed and publishes nothing.
    QTest::newRow("own channel 2") << ""
                                   << "VB>Plumvane.3 @IsOn ch3 2"
                                   << "Close" << false;
    QTest::newRow("other channel") << ""
                                   << "VB>Plumvane.3 @IsOn ch4 1"
                                   << "Close" << false;
    QTest::newRow("sender with sub-node") << ""
                                          << "VB.x>Plumvane.3 @IsOn ch3 1"
                                          << "Close" << false;
    QTest::newRow("other node") << ""
                                << "VC>Plumvane.3 @IsOn ch3 1"
                                << "Close" << false;
    QTest::newRow("one parameter") << ""
                                   << "VB>Plumvane.3 @IsOn ch3"
                                   << "Close" << false;
    QTest::newRow("normally open, 1") << "N_ON"
                                      << "VB>Plumvane.3 @IsOn ch3 1"
                                      << "Close" << true;
    // The 0 means open for this valve, which it already is, so there is no change and no event. In
    // the row above, 1 closes it and is published.
    QTest::newRow("normally open, 0") << "N_ON"
                                      << "VB>Plumvane.3 @IsOn ch3 0"
                                      << "Open" << false;
}

void TestAValve::isOnReply()
{
    QFETCH(QString, normallyOn);
    QFETCH(QString, reply);
    QFETCH(bool, published);
    LinkFixture link;
    TestPlant plant(link.link());
    aValve *v = plant.valvePanel("3", "N2", "L3", 0, 1.0, normallyOn);
    TestPlant::channel(v, "LA");
    QVERIFY(link.start());
    // Set up before the reply is sent, the spy counts just what the reply causes.
    QSignalSpy shown(v->valve(), &Device::newStat);
    link.send(reply);
    QFETCH(QString, stat);
    // The question is sent after the reply, so its answer shows that the reply has been dealt
    // with. Rows that expect no change therefore need no fixed waiting time.
    QCOMPARE(link.ask("t>Plumvane.LA Stat"), "Plumvane.LA>t @Stat V[N2 L3," + stat + "]");
    QCOMPARE(shown.size(), published ? 1 : 0);
    QCOMPARE(link.lines().contains("Plumvane.LA>System _EvNewStat Valve " +
                                   QString(stat == "Open" ? "1" : "0")),
             published);
}

// A has the partners B and C; D, never open, serves as an interlock that refuses.
void TestAValve::exclusivePartners_data()
{
    QTest::addColumn<bool>("bOpen");
    QTest::addColumn<bool>("bRefuses");
    QTest::addColumn<bool>("cOpen");
    QTest::addColumn<bool>("aOpenAfter");
    QTest::addColumn<bool>("bOpenAfter");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<QStringList>("log");
    const QStringList none;
    const QStringList bStayed{"Not opening [Ar A]: exclusive valve [Ar B] did not close"};
    // The warning count is 1 although A does open: the signal tells of an open partner, whether or
    // not that partner then closes.
    QTest::newRow("partner open") << true << false << false << true << false << 1 << none;
    QTest::newRow("partners closed") << false << false << false << true << false << 0 << none;
    QTest::newRow("closed partner refusing")
        << false << true << false << true << false << 0 << none;
    QTest::newRow("open partner refusing")
        << true << true << false << false << true << 1 << bStayed;
    // B's refusal keeps A closed, yet C has closed by the end and is not opened again: a refused
    // opening does not restore the partners.
    QTest::newRow("one refusing, one closing")
        << true << true << true << false << true << 1 << bStayed;
}

void TestAValve::exclusivePartners()
{
    QFETCH(bool, bOpen);
    QFETCH(bool, bRefuses);
    QFETCH(bool, cOpen);
    QFETCH(bool, aOpenAfter);
    // The rows share one directory; lines left by an earlier row would otherwise be found in the
    // log comparison below.
    QFile::remove("log.log");
    TestPlant plant;
    aValve *a = plant.valvePanel("1", "Ar", "A");
    aValve *b = plant.valvePanel("2", "Ar", "B");
    aValve *c = plant.valvePanel("3", "Ar", "C");
    aValve *d = plant.valvePanel("4", "Ar", "D");
    // B twice, as when two exclusive lines name it: still one log line.
    a->valve()->exclusives << b->valve() << c->valve() << b->valve();
    // With a closing time set, the close countdown shows whether A really opened: it must run
    // after success and stay idle after a refusal.
    a->valve()->setTimeToClose(5);
    Cond neverFlowing(d->valve(), true);
    // The condition guards closing alone, so B can still be opened below and refuses only when A
    // needs it shut.
    if (bRefuses)
        b->valve()->condToClose << CondGroup{&neverFlowing};
    if (bOpen)
        b->valve()->vOpen(true);
    if (cOpen)
        c->valve()->vOpen(true);
    // Both spies start after the partners are in place, so they record A's own attempt and nothing
    // of the preparation.
    QSignalSpy warned(a->valve(), &ValveDevice::triedToOpenExclusiveValves);
    QSignalSpy shown(a->valve(), &Device::newStat);
    a->valve()->vOpen(true);
    QCOMPARE(a->isOn(), aOpenAfter);
    QCOMPARE(a->valve()->lastActionAllowed(), aOpenAfter);
    QCOMPARE(shown.size(), aOpenAfter ? 1 : 0);
    QCOMPARE(button(a)->text(), aOpenAfter ? QStringLiteral("Opening") : QStringLiteral("Closing"));
    QCOMPARE(a->valve()->closeTimer->isActive(), aOpenAfter);
    QTEST(b->isOn(), "bOpenAfter");
    QVERIFY(!c->isOn());
    QTEST(int(warned.size()), "warnings");
    QTEST(messageLogLines("Not opening"), "log");
}

void TestAValve::countdownText_data()
{
    QTest::addColumn<int>("remain");
    QTest::addColumn<QString>("text");
    QTest::newRow("90000") << 90000 << "1:30";
    QTest::newRow("5000") << 5000 << "0:05";
    // Part seconds are cut off, not rounded: 59999 ms is 59 whole seconds, shown as 0:59 and not
    // 1:00.
    QTest::newRow("59999") << 59999 << "0:59";
    // Minutes are not carried into hours, so 3600000 ms reads 60:00. A negative remainder, as in
    // the next row, is shown as 0:00.
    QTest::newRow("one hour") << 3600000 << "60:00";
    QTest::newRow("-1") << -1 << "0:00";
}

void TestAValve::countdownText()
{
    QFETCH(int, remain);
    QFETCH(QString, text);
    TestPlant plant;
    aValve *v = plant.valvePanel("1", "Ar", "L1");
    QVERIFY(field(v, "DispTimeToOpen")->isHidden());
    // Emitting the ticks by hand tests the display without a running timer, so the values can be
    // exact and need no waiting.
    emit v->valve()->timeToOpenTick(remain);
    emit v->valve()->timeToCloseTick(remain);
    for (const char *name : {"DispTimeToOpen", "DispTimeToClose"}) {
        QCOMPARE(field(v, name)->text(), text);
        QCOMPARE(field(v, name)->styleSheet(),
                 QStringLiteral("background-color: rgb(250, 250, 241);"));
    }
}

void TestAValve::typedTimes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("interval");
    QTest::newRow("2:30") << "2:30" << true << 150000;
    // A number without a colon is in minutes, so 1.5 gives 90000 ms. With a colon it is minutes
    // and seconds: 2:30 is 120000 + 30000 = 150000 ms, and an empty minutes part counts as 0.
    QTest::newRow("1.5") << "1.5" << true << 90000;
    QTest::newRow(":45") << ":45" << true << 45000;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("0") << "0" << false << 0;
}

void TestAValve::typedTimes()
{
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    QFETCH(int, interval);
    TestPlant plant;
    aValve *v = plant.valvePanel("1", "Ar", "L1");
    for (const char *name : {"DispTimeToOpen", "DispTimeToClose"}) {
        field(v, name)->setText(typed);
        // setText() does not emit editingFinished, the signal that stands for the user leaving the
        // field, so the test emits it.
        emit field(v, name)->editingFinished();
    }
    QCOMPARE(v->valve()->timeToOpenOn, enabled);
    QCOMPARE(v->valve()->timeToCloseOn, enabled);
    // Closed: only the open countdown runs.
    QCOMPARE(v->valve()->openTimer->isActive(), enabled);
    QVERIFY(!v->valve()->closeTimer->isActive());
    if (enabled) {
        QCOMPARE(v->valve()->openTimer->interval(), interval);
        // The close timer is idle on a closed valve but already holds the typed interval, ready
        // for the next opening.
        QCOMPARE(v->valve()->closeTimer->interval(), interval);
    }
}

void TestAValve::disabledCountdownStillFires()
{
    LinkFixture link;
    TestPlant plant(link.link());
    aValve *v = plant.valvePanel("1", "Ar", "L1");
    QVERIFY(link.start());
    QVERIFY(link.waitForLines(2));
    v->valve()->setTimeToOpen(0.01);
    QLineEdit *openField = field(v, "DispTimeToOpen");
    // Typing 0 clears the enabled flag but does not stop a countdown already under way; the valve
    // must still open when that one runs out.
    openField->setText("0");
    emit openField->editingFinished();
    QVERIFY(!v->valve()->timeToOpenOn);
    QVERIFY(v->valve()->openTimer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(v->isOn(), 5000);
    // The line is written when the valve opens but read by the peer later.
    QVERIFY(link.waitForLines(3));
    // Indexes 0 and 1 are the start-up lines, so the timer's command is the third. value() gives
    // an empty string instead of failing if it is absent.
    QCOMPARE(link.lines().value(2), QStringLiteral("Plumvane.1>VB ChOn ch1"));
    QVERIFY(messageLogLines("Timer:").contains("Timer: Open [Ar L1]"));
    // Off is "---", whatever the timer did before.
    QCOMPARE(openField->text(), QStringLiteral("---"));
    QCOMPARE(openField->styleSheet(), QStringLiteral("background-color: rgb(241, 241, 241);"));
    v->valve()->vClose();
    QVERIFY(!v->isOn());
    // The countdown is disabled by now, so closing the valve must not start it again.
    QVERIFY(!v->valve()->openTimer->isActive());

    // Closing an already closed valve sends again and starts an enabled countdown over.
    v->valve()->setTimeToOpen(5);
    // Stopped by hand first, so that an active timer after vClose() can only mean the close
    // started it.
    v->valve()->openTimer->stopCountdown();
    link.clearLines();
    v->valve()->vClose();
    QVERIFY(link.waitForLines(1));
    QCOMPARE(link.lines().first(), QStringLiteral("Plumvane.1>VB ChOff ch1"));
    QVERIFY(v->valve()->openTimer->isActive());
}

// A remote request that meets refusing interlocks must not hold up later lines.
void TestAValve::refusalLeavesLinkRunning()
{
    LinkFixture link;
    TestPlant plant(link.link());
    aValve *v = plant.valvePanel("1", "Ar", "L1");
    aValve *other = plant.valvePanel("2", "N2", "L2");
    TestPlant::channel(v, "CH");
    Cond otherFlowing(other->valve(), true);
    v->valve()->condToOpen << CondGroup{&otherFlowing};
    QVERIFY(link.start());
    // Two valves send two start-up lines each; all four must be in before the list is cleared for
    // the count below.
    QVERIFY(link.waitForLines(4));
    link.clearLines();
    // A box that blocks would wait here for ever; answer it late instead.
    QTimer unblock;
    unblock.setSingleShot(true);
    connect(&unblock, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    unblock.start(8000);

    // The gas request tries to open the valve, meets the unmet condition and is answered with an
    // error at once, while the message box is still to be dismissed.
    QCOMPARE(link.ask("t>Plumvane.CH SetGas Ar 5"),
             QStringLiteral("Plumvane.CH>t Er:the valve [Ar L1] refused"));
    // The single line is the error answer itself: a refused opening sends no channel command and
    // no status event.
    QCOMPARE(link.lines().size(), 1);
    QVERIFY(!v->isOn());
    QVERIFY(!v->valve()->lastActionAllowed());
    auto *box = v->findChild<QMessageBox *>();
    QVERIFY(box);
    // The box exists once the request is answered, but may become visible only when the event loop
    // runs, hence the retry.
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("Can't open the Valve"));
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box->text(), QStringLiteral("A condition 'flowing gas through the valve [Valve N2 "
                                         "L2]' is not fulfilled.  "));

    QCOMPARE(link.ask("t>Plumvane.CH GetNowGas"), QStringLiteral("Plumvane.CH>t @GetNowGas 0 Ar"));
    QCOMPARE(link.ask("t>Plumvane.CH SetGas Ar 5"),
             QStringLiteral("Plumvane.CH>t Er:the valve [Ar L1] refused"));
    // A second refusal while the box is open adds no further box, so repeated remote requests
    // cannot pile them up.
    QCOMPARE(v->findChildren<QMessageBox *>().size(), 1);
    QVERIFY(box->isVisible());
    box->button(QMessageBox::Ok)->click();
    // Dismissing the box must also remove it from the panel's children. That may need another turn
    // of the event loop, so the check is retried.
    QTRY_VERIFY(v->findChildren<QMessageBox *>().isEmpty());
}

QTEST_MAIN(TestAValve)
#include "tst_avalve.moc"
