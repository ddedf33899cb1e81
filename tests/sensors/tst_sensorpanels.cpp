/*
 * Runs sensor panels on a link, from the message that brings a value to the text on the panel, the
 * message box and the message log. The link fixture sends lines as the sensor node would;
 * SensorPlant turns them into states and trips, and SensorPanels shows these and passes resets
 * back. One link, plant and set of panels serve the whole class, so trips and log lines outlast a
 * test.
 */
#include <QtTest>

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "alarms/alarmclock.h"
#include "linkfixture.h"
#include "messagelog.h"
#include "sensorfixture.h"
#include "sensors/sensorplant.h"
#include "sensors/widgets/sensorpanel.h"
#include "sensors/widgets/sensorpanels.h"

// The sensor panels on a link: what a sensor reads shows at its panel, a
// trip tells the operator and is reset from there, a source shows its fill.
class TestSensorPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void tripIsToldAndResetAtThePanel();
    void supplyShowsItsFill();
    void supplyTexts_data();
    void supplyTexts();

private:
    QStringList shown(int sensor) const;

    QString before;
    SensorFixture fixture;
    LinkFixture link;
    SensorPlant *sensors = nullptr;
    SensorPanels *panels = nullptr;
};

void TestSensorPanels::initTestCase()
{
    before = QDir::currentPath();
    // Relative file names then land in the temporary directory.
    QDir::setCurrent(fixture.dir.path());
    fixture.read(SensorFixture::valves() + "SENSOR P1 sens.1 pressure bar - 20 - - 1 1 1 1\n"
                                           "SENSOR GD1 sens.2 gas ppm - - 25 50 1 1 1 1\n"
                                           "SUPPLY P1 2 150 10\n"
                                           "TRIP GD1 HH 2 1\n");
    sensors = new SensorPlant(fixture.sensors, fixture.plant, link.link(), AlarmClock::system());
    panels = new SensorPanels(sensors);
    // Started last, so that the sensors and panels are in place before the link comes up.
    QVERIFY(link.start());
}

void TestSensorPanels::cleanupTestCase()
{
    // The panels work on the sensors, so they go first.
    delete panels;
    delete sensors;
    // Left before the fixture removes the directory.
    QDir::setCurrent(before);
}

QStringList TestSensorPanels::shown(int sensor) const
{
    // The labels are looked up on each call. A sensor with a SUPPLY line has a fourth label, the
    // fill.
    QStringList texts;
    for (const QLabel *label : panels->panel(sensor)->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

void TestSensorPanels::tripIsToldAndResetAtThePanel()
{
    auto *reset = panels->panel(1)->findChild<QPushButton *>();
    QCOMPARE(shown(1), (QStringList{"---", "No value yet", "GD1"}));
    link.send("sens.2>Plumvane.GD1 @GetValue 60");
    // Waits, because the value travels over the link; the results of a click are there at once and
    // are compared directly.
    QTRY_COMPARE(shown(1), (QStringList{"60 ppm", "Tripped: High-high", "GD1"}));
    QVERIFY(panels->messageBox()->isVisible());
    QCOMPARE(panels->messageBox()->text(), QString("Trip: [GD1] High-high: closed Ar L2, N2 L1"));

    // 60 is still above the HIGH_LIMIT of 50, so the reset is refused, and the refusal is shown
    // but not logged.
    reset->click();
    QCOMPARE(panels->messageBox()->text(),
             QString("The trip of [GD1] stays while it reads High-high."));
    QVERIFY(messageLogLines("Trip reset").isEmpty());

    // Cleared, the trip still stands until the operator resets it.
    link.send("sens.2>Plumvane.GD1 _ChangedValue 0");
    // The word after "Tripped:" is the present reading, not the cause of the trip.
    QTRY_COMPARE(shown(1), (QStringList{"0 ppm", "Tripped: Normal", "GD1"}));
    QVERIFY(reset->isEnabled());
    reset->click();
    QCOMPARE(shown(1), (QStringList{"0 ppm", "Normal", "GD1"}));
    QVERIFY(!reset->isEnabled());
    QCOMPARE(messageLogLines("Trip"),
             QStringList({"Trip: [GD1] HH: closed Ar L2, N2 L1", "Trip reset: [GD1] by Operator"}));
}

void TestSensorPanels::supplyShowsItsFill()
{
    link.send("sens.1>Plumvane.P1 @GetValue 80");
    // The fill runs from EMPTY 10 to FULL 150: (80 - 10) / (150 - 10) = 50 %. No time to empty is
    // shown yet.
    QTRY_COMPARE(shown(0), (QStringList{"80 bar", "Normal", "P1", "Fill 50 %"}));
}

void TestSensorPanels::supplyTexts_data()
{
    QTest::addColumn<double>("fill");
    // A negative number stands for no time, as the optional is made from it in the test.
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    // The percentage is rounded: 49.6 gives 50.
    QTest::newRow("no time") << 49.6 << qint64(-1) << "Fill 50 %";
    // Minutes are rounded up, so 61 s is 2 min.
    QTest::newRow("minutes") << 20.0 << qint64(61) << "Fill 20 %, empty in 2 min";
    // From hours on the minutes have two digits: 3 h 5 min is "3 h 05 min".
    QTest::newRow("hours") << 99.0 << qint64(3 * 3600 + 5 * 60) << "Fill 99 %, empty in 3 h 05 min";
}

void TestSensorPanels::supplyTexts()
{
    QFETCH(double, fill);
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    const std::optional<qint64> time = seconds < 0 ? std::nullopt : std::optional<qint64>(seconds);
    QCOMPARE(SensorPanel::supplyText(fill, time), text);
    QCOMPARE(SensorPanel::supplyText(std::nullopt, std::nullopt), QString("Fill ---"));
}

QTEST_MAIN(TestSensorPanels)
#include "tst_sensorpanels.moc"
