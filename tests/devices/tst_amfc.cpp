/*
 * Checks a flow controller, ControllerDevice, together with its panel aMFC, from typed input to
 * the lines on the link and from received reports back to the fields. LinkFixture plays the far
 * end, and TestPlant builds panels and gas sources. Two units run through the tests: the wire
 * carries the controller's own flow, the panel shows it multiplied by mfcToDisp(). Tests that
 * count lines let the connection lines arrive first. Where a test sends a report, a Stat request
 * after it serves as a barrier: its reply shows that the report was processed.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "devices/amfc.h"
#include "devices/avalve.h"
#include "plant/controllerdevice.h"
#include "plant/valvedevice.h"
#include "linkfixture.h"
#include "messagelog.h"
#include "testplant.h"

namespace {

// The name must be the object name of a line edit in the panel: findChild() returns null for an
// unknown one, and the result is dereferenced here.
QString text(aMFC *m, const char *name)
{
    return m->findChild<QLineEdit *>(QLatin1String(name))->text();
}

// Feeding sources that are on, one per conversion factor.
void feedWith(TestPlant &plant, aMFC *m, const QList<double> &cfs)
{
    // Each feed() lengthens upstream, so the next node gets the next id: 10, then 11, which info()
    // shows as N10 and N11.
    for (double cf : cfs)
        TestPlant::feed(
            plant.node(QString::number(m->controller()->upstream.size() + 10), "Ar", 0, cf),
            m->controller());
}

} // namespace

class TestAMFC : public QObject
{
    Q_OBJECT

private slots:
    void connectLines_data();
    void connectLines();
    void factors_data();
    void factors();
    void setPoint_data();
    void setPoint();
    void negativeInput_data();
    void negativeInput();
    void reports_data();
    void reports();
    void onOffFollowsReports();
    void burstShowsItsLastFlow();
    void flowCheck();
    void upstreamChangeResends();
    void info_data();
    void info();
};

void TestAMFC::connectLines_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("address");
    QTest::newRow("with channel") << "c2"
                                  << "MB.c2";
    // Without a channel the address is the bare node MB, so the second flgon line repeats the
    // first.
    QTest::newRow("without channel") << ""
                                     << "MB";
}

void TestAMFC::connectLines()
{
    QFETCH(QString, channel);
    QFETCH(QString, address);
    LinkFixture link;
    // The device is made without a panel, so the four lines are its own. They go out on
    // connecting, in this order, and other tests here wait for them before counting their own
    // lines.
    ControllerDevice m("2", "0 0 1 1", "Ar", 1.0, "F2", "MB", channel, 0, 0, 4, 4, 0, 0,
                       link.link());
    QCOMPARE(m.deviceAddress(), address);
    QVERIFY(link.start());
    QVERIFY(link.waitForLines(4));
    QCOMPARE(link.lines(),
             (QStringList{"Plumvane.2>System flgon MB", "Plumvane.2>System flgon " + address,
                          "Plumvane.2>" + address + " GetValue",
                          "Plumvane.2>" + address + " GetSettingValue"}));
}

void TestAMFC::factors_data()
{
    QTest::addColumn<QList<double>>("feeders");
    QTest::addColumn<bool>("feedersOn");
    QTest::addColumn<double>("ownCf");
    QTest::addColumn<double>("toDisp");
    QTest::newRow("no gas") << QList<double>{} << true << 1.0 << 1.0;
    // Mean of the feeders that are on, divided by the own factor: (1.4 + 1.0) / 2 / 1.0 = 1.2.
    QTest::newRow("1.4 and 1.0") << QList<double>{1.4, 1.0} << true << 1.0 << 1.2;
    QTest::newRow("feeders off") << QList<double>{1.4, 1.0} << false << 1.0 << 1.0;
    QTest::newRow("own cf 2") << QList<double>{1.0} << true << 2.0 << 0.5;
    // A zero factor on either side falls back to 1, so neither the quotient nor its reciprocal in
    // dispToMfc() divides by zero.
    QTest::newRow("own cf 0") << QList<double>{1.4} << true << 0.0 << 1.0;
    QTest::newRow("feeder cf 0") << QList<double>{0.0} << true << 1.0 << 1.0;
}

void TestAMFC::factors()
{
    QFETCH(QList<double>, feeders);
    QFETCH(bool, feedersOn);
    QFETCH(double, ownCf);
    QFETCH(double, toDisp);
    TestPlant plant;
    aMFC *m = plant.mfcPanel("2", "F2", 0, ownCf);
    feedWith(plant, m, feeders);
    for (Device *u : m->controller()->upstream)
        u->stat = feedersOn;
    QCOMPARE(m->controller()->mfcToDisp(), toDisp);
    QCOMPARE(m->controller()->dispToMfc(), 1 / toDisp);
}

void TestAMFC::setPoint_data()
{
    QTest::addColumn<QList<double>>("feeders");
    QTest::addColumn<double>("minFlow");
    QTest::addColumn<QString>("purge");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("applied");
    QTest::addColumn<QStringList>("lines");
    const QList<double> none;
    // The three lines one applied set point puts on the wire. The first comes from the panel's
    // channel MX with the typed number rounded to a whole one; the other two come from node 2 with
    // the run mode, 1 for a flow and 2 for zero, and the value in the controller's units.
    auto sent = [](const QString &shown, const QString &mode, const QString &value) {
        return QStringList{"Plumvane.MX>System _EvNewStat MFC Set Point " + shown,
                           "Plumvane.2>MB.c2 SetRunMode " + mode,
                           "Plumvane.2>MB.c2 SetValue " + value};
    };
    QTest::newRow("12.4") << none << 0.0 << "1"
                          << "12.4"
                          << "12.4" << 12.4 << sent("12", "1", "12");
    // Halves round up on the wire, 12.5 to 13, while the field and the applied value keep the
    // fraction.
    QTest::newRow("12.5") << none << 0.0 << "1"
                          << "12.5"
                          << "12.5" << 12.5 << sent("13", "1", "13");
    // 60 / 1.2 = 50 goes to the controller, while System is told the 60.
    QTest::newRow("60 at factor 1.2") << QList<double>{1.4, 1.0} << 0.0 << "1"
                                      << "60"
                                      << "60" << 60.0 << sent("60", "1", "50");
    // 7 lies above half the minimum, 5, so it is raised to the minimum and the field is rewritten
    // with one decimal, padded to five characters. System still hears the typed 7.
    QTest::newRow("7 under minimum 10") << none << 10.0 << "1"
                                        << "7"
                                        << " 10.0" << 10.0 << sent("7", "1", "10");
    // 4 lies below 5, so it becomes 0 and the run mode changes to 2.
    QTest::newRow("4 under half minimum") << none << 10.0 << "1"
                                          << "4"
                                          << "  0.0" << 0.0 << sent("4", "2", "0");
    // The magnification is rounded to a whole number before it multiplies: 2.5 becomes 3 and 10 *
    // 3 = 30, not 25.
    QTest::newRow("purge 2.5") << none << 0.0 << "2.5"
                               << "10"
                               << "10" << 10.0 << sent("10", "1", "30");
    // 0.4 rounds to 0, so 0 is sent although applySetPoint() returns 10.
    QTest::newRow("purge 0.4") << none << 0.0 << "0.4"
                               << "10"
                               << "10" << 10.0 << sent("10", "2", "0");
    QTest::newRow("1250000") << none << 0.0 << "1"
                             << "1250000"
                             << "1250000" << 1250000.0 << sent("1.25e+06", "1", "1.25e+06");
    QTest::newRow("letters") << none << 0.0 << "1"
                             << "abc"
                             << "abc" << 0.0 << sent("0", "2", "0");
    QTest::newRow("0") << none << 0.0 << "1"
                       << "0"
                       << "0" << 0.0 << sent("0", "2", "0");
    // The wire value is capped at the largest int, 2147483647, written with six digits; the
    // applied value is not capped.
    QTest::newRow("1e12") << none << 0.0 << "1"
                          << "1e12"
                          << "1e12" << 1e12 << sent("2.14748e+09", "1", "2.14748e+09");
    // Minus zero is no negative input, so it is not refused, and it goes out as 0 without the
    // sign.
    QTest::newRow("-0 is zero") << none << 0.0 << "1"
                                << "-0"
                                << "-0" << 0.0 << sent("0", "2", "0");
}

void TestAMFC::setPoint()
{
    QFETCH(QList<double>, feeders);
    QFETCH(double, minFlow);
    QFETCH(QString, purge);
    QFETCH(QString, typed);
    LinkFixture link;
    TestPlant plant(link.link());
    aMFC *m = plant.mfcPanel("2", "F2", 0, 1.0, minFlow);
    feedWith(plant, m, feeders);
    TestPlant::channel(m, "MX");
    QVERIFY(link.start());
    QVERIFY(link.waitForLines(4));
    link.clearLines();
    auto *purgeField = m->findChild<QLineEdit *>("Purge");
    purgeField->setText(purge);
    // setText() does not emit editingFinished(), so the test emits it. The purge has to be set
    // first, as applySetPoint() uses it for the value it sends.
    emit purgeField->editingFinished();
    // purgeMag keeps 2.5 as typed; the rounding to 3 shows up in the value that is sent.
    QCOMPARE(m->controller()->purgeMag, purge.toDouble());
    QTEST(m->controller()->applySetPoint(typed), "applied");
    QTEST(text(m, "NewSetPoint"), "shown");
    QVERIFY(link.waitForLines(3));
    QTEST(link.lines(), "lines");
}

// 12 at purge 2 is in force; the negative input must leave it so.
void TestAMFC::negativeInput_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("why");
    const QString setPoint = "F2: a negative set point is not applied";
    const QString purge = "F2: a negative purge magnification is not applied";
    QTest::newRow("set point -5") << "NewSetPoint"
                                  << "-5" << setPoint;
    // -0.4 would round to 0, so the sign has to be tested before rounding.
    QTest::newRow("set point -0.4") << "NewSetPoint"
                                    << "-0.4" << setPoint;
    QTest::newRow("set point -1e12") << "NewSetPoint"
                                     << "-1e12" << setPoint;
    // Not a finite number, so it is turned down as a bad number and its sign does not matter.
    QTest::newRow("set point -inf") << "NewSetPoint"
                                    << "-inf" << "F2: bad number [-inf], not applied";
    QTest::newRow("purge -2") << "Purge"
                              << "-2" << purge;
    QTest::newRow("purge -0.1") << "Purge"
                                << "-0.1" << purge;
}

void TestAMFC::negativeInput()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    LinkFixture link;
    TestPlant plant(link.link());
    aMFC *m = plant.mfcPanel("2", "F2");
    QVERIFY(link.start());
    QVERIFY(link.waitForLines(4));
    auto *purgeField = m->findChild<QLineEdit *>("Purge");
    purgeField->setText("2");
    emit purgeField->editingFinished();
    QCOMPARE(m->controller()->applySetPoint("12"), 12.0);
    // Four connection lines plus mode and value; no channel is set here, so no _EvNewStat line
    // goes out.
    QVERIFY(link.waitForLines(6));
    link.clearLines();
    QSignalSpy refused(m->controller(), &ControllerDevice::inputRefused);
    const qsizetype journaled = messageLogLines("Operator:").size();

    auto *edit = m->findChild<QLineEdit *>(field);
    edit->setText(typed);
    // The two fields take effect differently: the purge when its editing ends, the set point when
    // the button is clicked.
    if (field == "Purge")
        emit edit->editingFinished();
    else
        m->findChild<QPushButton *>("UpdateSetPoint")->click();
    // After a refusal both fields show the values in force again, inputRefused() has fired once
    // with the reason, and the operator's journal has not grown.
    QCOMPARE(text(m, "NewSetPoint"), QStringLiteral("12"));
    QCOMPARE(text(m, "Purge"), QStringLiteral("2"));
    QCOMPARE(m->controller()->purgeMag, 2.0);
    QCOMPARE(refused.size(), 1);
    QTEST(refused.first().first().toString(), "why");
    QCOMPARE(messageLogLines("Operator:").size(), journaled);

    // The next Set sends what was in force: nothing went out in between.
    m->findChild<QPushButton *>("UpdateSetPoint")->click();
    QVERIFY(link.waitForLines(2));
    // 12 * 2 = 24. A line sent by the refused input would show up here ahead of these two.
    QCOMPARE(link.lines(),
             (QStringList{"Plumvane.2>MB.c2 SetRunMode 1", "Plumvane.2>MB.c2 SetValue 24"}));
}

void TestAMFC::reports_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("floating");
    QTest::addColumn<QString>("nowSetPoint");
    QTest::addColumn<QString>("stat");
    QTest::addColumn<QString>("published");
    // 50 * 1.2 = 60 in the field, while Stat reports the controller's own 50. An answer to
    // GetValue is not passed on to System; a _ChangedValue is, in display units.
    QTest::newRow("@GetValue 50") << "MB.c2>Plumvane.2 @GetValue 50"
                                  << " 60.0"
                                  << ""
                                  << "M[F2,0,50]"
                                  << "";
    QTest::newRow("_ChangedValue 50") << "MB.c2>Plumvane.2 _ChangedValue 50"
                                      << " 60.0"
                                      << ""
                                      << "M[F2,0,50]"
                                      << "Plumvane.MX>System _Ev_ChangedValue 60";
    // -0.04 * 1.2 = -0.048 is displayed with one decimal as -0.0, but published unrounded.
    QTest::newRow("_ChangedValue -0.04") << "MB.c2>Plumvane.2 _ChangedValue -0.04"
                                         << " -0.0"
                                         << ""
                                         << "M[F2,0,-0.04]"
                                         << "Plumvane.MX>System _Ev_ChangedValue -0.048";
    QTest::newRow("_ChangedValue 1e9") << "MB.c2>Plumvane.2 _ChangedValue 1e9"
                                       << "1200000000.0"
                                       << ""
                                       << "M[F2,0,1e+09]"
                                       << "Plumvane.MX>System _Ev_ChangedValue 1.2e+09";
    QTest::newRow("@GetSettingValue 25") << "MB.c2>Plumvane.2 @GetSettingValue 25"
                                         << ""
                                         << " 30.0"
                                         << "M[F2,25,0]"
                                         << "";
    QTest::newRow("_ChangedSettingValue 25") << "MB.c2>Plumvane.2 _ChangedSettingValue 25"
                                             << ""
                                             << " 30.0"
                                             << "M[F2,25,0]"
                                             << "";
    // The sender has to be exactly MB.c2: neither the bare node MB nor its other channel c3
    // changes anything.
    QTest::newRow("other sender") << "MB>Plumvane.2 _ChangedValue 50"
                                  << ""
                                  << ""
                                  << "M[F2,0,0]"
                                  << "";
    QTest::newRow("sub-node of another") << "MB.c3>Plumvane.2 @GetSettingValue 5"
                                         << ""
                                         << ""
                                         << "M[F2,0,0]"
                                         << "";
    QTest::newRow("no parameter") << "MB.c2>Plumvane.2 _ChangedValue"
                                  << ""
                                  << ""
                                  << "M[F2,0,0]"
                                  << "";
}

// Factor 1.2 from two feeders of 1.4 and 1.0.
void TestAMFC::reports()
{
    QFETCH(QString, line);
    QFETCH(QString, published);
    LinkFixture link;
    TestPlant plant(link.link());
    aMFC *m = plant.mfcPanel("2", "F2");
    feedWith(plant, m, {1.4, 1.0});
    TestPlant::channel(m, "MX");
    QVERIFY(link.start());
    link.send(line);
    QFETCH(QString, stat);
    // With two feeders three blanks stand before the M; without feeders, as in
    // burstShowsItsLastFlow(), there is one.
    QCOMPARE(link.ask("t>Plumvane.MX Stat"), "Plumvane.MX>t @Stat   " + stat);
    QTEST(text(m, "Floating"), "floating");
    QTEST(text(m, "NowSetPoint"), "nowSetPoint");
    QCOMPARE(link.lines().filter("_Ev_ChangedValue"),
             published.isEmpty() ? QStringList() : QStringList{published});
}

// Within a burst every new value is the displayed flow at once; the field
// itself is set once, to the last of them.
void TestAMFC::burstShowsItsLastFlow()
{
    LinkFixture link;
    TestPlant plant(link.link());
    aMFC *m = plant.mfcPanel("2", "F2");
    TestPlant::channel(m, "MX");
    QVERIFY(link.start());
    QList<double> seen;
    // Reads the flow inside the signal, when the new value must already be stored.
    connect(m->controller(), &ControllerDevice::newValue, this,
            [&] { seen << m->controller()->displayedFlow(); });
    auto *field = m->findChild<QLineEdit *>(QStringLiteral("Floating"));
    QSignalSpy edits(field, &QLineEdit::textChanged);
    link.send("MB.c2>Plumvane.2 _ChangedValue 10\nMB.c2>Plumvane.2 _ChangedValue 20.5\n"
              "MB.c2>Plumvane.2 _ChangedValue 30");
    QCOMPARE(link.ask("t>Plumvane.MX Stat"), QStringLiteral("Plumvane.MX>t @Stat M[F2,0,30]"));
    QCOMPARE(seen, QList<double>({10.0, 20.5, 30.0}));
    QCOMPARE(field->text(), QStringLiteral(" 30.0"));
    // textChanged() fires for each changed text, so a count of 1 means that 10 and 20.5 did not
    // reach the field.
    QCOMPARE(edits.size(), 1);
    // The status text follows the next value too.
    link.send("MB.c2>Plumvane.2 _ChangedValue 31.5");
    QCOMPARE(link.ask("t>Plumvane.MX Stat"), QStringLiteral("Plumvane.MX>t @Stat M[F2,0,31.5]"));
}

void TestAMFC::onOffFollowsReports()
{
    LinkFixture link;
    TestPlant plant(link.link());
    aMFC *m = plant.mfcPanel("2", "F2");
    TestPlant::channel(m, "MX");
    QVERIFY(link.start());
    QSignalSpy changed(m->controller(), &Device::newStat);
    QSignalSpy values(m->controller(), &ControllerDevice::newValue);
    auto *state = m->findChild<QLabel *>("OCStat");
    QCOMPARE(state->text(), QStringLiteral("Closing"));
    for (const char *value : {"30", "40", "0"}) {
        link.send(QStringLiteral("MB.c2>Plumvane.2 @GetSettingValue %1").arg(value));
        QVERIFY(!link.ask("t>Plumvane.MX Stat").isEmpty());
        if (QByteArray(value) != "0") {
            QVERIFY(m->isOn());
            QCOMPARE(state->text(), QStringLiteral("Opening"));
            QCOMPARE(state->styleSheet(),
                     QStringLiteral("background-color: rgb(255, 255, 121); color: rgb(0, 0, 0);"));
        }
    }
    QVERIFY(!m->isOn());
    QCOMPARE(state->text(), QStringLiteral("Closing"));
    // 30 turns the device on and 0 turns it off; 40 in between leaves the state alone, yet
    // newValue() fires for all three.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(values.size(), 3);
}

void TestAMFC::flowCheck()
{
    LinkFixture link;
    TestPlant plant(link.link());
    aMFC *m = plant.mfcPanel("2", "F2");
    TestPlant::channel(m, "MX");
    QVERIFY(link.start());
    // A null verdict or alarm means that none may appear in that step.
    struct Step
    {
        const char *line; // empty: the settling time ends
        const char *verdict;
        const char *alarm; // the operator's: raised or cleared
    };
    // The 95 arrives during the settling time and is judged when that ends: close enough to 100,
    // so nothing is said. 89 is too far off, and 80 stays silent because a verdict is given when
    // it changes, not per value. 92 is back within the limit.
    const Step steps[] = {
        {"@GetSettingValue 100", nullptr, nullptr},
        {"_ChangedValue 95", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"_ChangedValue 89", "_FlowIsAbnormal 100 89", "raised 100 89"},
        {"_ChangedValue 80", nullptr, nullptr},
        {"_ChangedValue 92", "_FlowIsNormal 100 92", "cleared"},
        {"_ChangedValue 50", "_FlowIsAbnormal 100 50", "raised 100 50"},
        // A new set value resets the verdict silently and pauses the check.
        {"@GetSettingValue 100", nullptr, nullptr},
        {"_ChangedValue 50", nullptr, nullptr},
        {"", "_FlowIsAbnormal 100 50", "raised 100 50"},
        // Closed, the flow is right: nothing on the wire, yet the alarm ends.
        {"@GetSettingValue 0", nullptr, nullptr},
        {"", nullptr, "cleared"},
        {"_ChangedValue 40", nullptr, nullptr},
    };
    QSignalSpy raised(m->controller(), &ControllerDevice::flowAbnormal);
    QSignalSpy cleared(m->controller(), &ControllerDevice::flowNormalAgain);
    for (const Step &step : steps) {
        link.clearLines();
        raised.clear();
        cleared.clear();
        if (*step.line) {
            link.send(QStringLiteral("MB.c2>Plumvane.2 ") + QLatin1String(step.line));
            QVERIFY(!link.ask("t>Plumvane.MX Stat").isEmpty());
            if (QByteArray(step.line).contains("Setting"))
                QVERIFY(m->controller()->flowCheckTimer->isActive());
        } else {
            // Ends the settling time without waiting for it: the timer is stopped so that it does
            // not fire later as well, and the slot is called by name. invokeMethod() returns false
            // if there is no such slot.
            QVERIFY(m->controller()->flowCheckTimer->isActive());
            m->controller()->flowCheckTimer->stop();
            QVERIFY(QMetaObject::invokeMethod(m->controller(), "timeToChkFlow"));
            QVERIFY(!link.ask("t>Plumvane.MX Stat").isEmpty());
        }
        // Filtering by _Ev_Flow leaves out _Ev_ChangedValue and the Stat replies.
        const QStringList verdicts = link.lines().filter("_Ev_Flow");
        QCOMPARE(verdicts, step.verdict ? QStringList{QStringLiteral("Plumvane.2>System _Ev") +
                                                      QLatin1String(step.verdict)}
                                        : QStringList());
        // The signals are checked apart from the wire because the two can differ: closing ends the
        // alarm without sending a line.
        QStringList alarms;
        for (const QList<QVariant> &args : std::as_const(raised))
            alarms << QStringLiteral("raised %1 %2")
                          .arg(args.at(0).toDouble())
                          .arg(args.at(1).toDouble());
        if (!cleared.isEmpty())
            alarms << QStringLiteral("cleared");
        QCOMPARE(alarms, step.alarm ? QStringList{QLatin1String(step.alarm)} : QStringList());
    }
}

// A feeding valve that opens changes the factor; a non-zero set point goes out again.
void TestAMFC::upstreamChangeResends()
{
    LinkFixture link;
    TestPlant plant(link.link());
    aMFC *m = plant.mfcPanel("2", "F2");
    aValve *v = plant.valvePanel("1", "Ar", "L1", 0, 1.4);
    TestPlant::feed(v, m);
    QVERIFY(link.start());
    QVERIFY(link.waitForLines(6));
    // Opened first, so the set point is sent with factor 1.4: 70 / 1.4 = 50.
    v->valve()->vOpen(true);
    m->controller()->applySetPoint("70");
    QVERIFY(link.waitForLines(9));
    link.clearLines();
    v->valve()->vClose();
    v->valve()->vOpen(true);
    QVERIFY(link.waitForLines(6));
    // The valve's own line comes first, then the resend. With the valve closed no feeder counts
    // and 70 goes out at factor 1; with it open again the value is 50.
    QCOMPARE(link.lines(),
             (QStringList{"Plumvane.1>VB ChOff ch1", "Plumvane.2>MB.c2 SetRunMode 1",
                          "Plumvane.2>MB.c2 SetValue 70", "Plumvane.1>VB ChOn ch1",
                          "Plumvane.2>MB.c2 SetRunMode 1", "Plumvane.2>MB.c2 SetValue 50"}));
}

void TestAMFC::info_data()
{
    QTest::addColumn<QList<double>>("feeders");
    QTest::addColumn<QString>("lastLine");
    // Without feeders the line ends at the = with no blank after it.
    QTest::newRow("no feeders") << QList<double>{} << "My Cf = 1.5, Cf of Gases =";
    QTest::newRow("two feeders") << QList<double>{1.4, 1.0}
                                 << "My Cf = 1.5, Cf of Gases = 1.4(N10) 1(N11)";
}

void TestAMFC::info()
{
    QFETCH(QList<double>, feeders);
    TestPlant plant;
    aMFC *m = plant.mfcPanel("2", "F2", 0, 1.5);
    feedWith(plant, m, feeders);
    auto *infoButton = m->findChild<QPushButton *>("InfoB");
    infoButton->click();
    const QStringList lines = m->infoBox->text().split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("Setting SV = 0, MFC_SV = 0, MFC_PV = 0"));
    QCOMPARE(lines.at(1), QStringLiteral("MFC to Disp Factor = %1, Disp to MFC Factor = %2")
                              .arg(m->controller()->mfcToDisp())
                              .arg(m->controller()->dispToMfc()));
    QTEST(lines.at(2), "lastLine");
    // click() has returned while the box is visible, so showing it does not block the caller. It
    // is hidden again before the panel goes.
    QVERIFY(m->infoBox->isVisible());
    m->infoBox->hide();
}

QTEST_MAIN(TestAMFC)
#include "tst_amfc.moc"
