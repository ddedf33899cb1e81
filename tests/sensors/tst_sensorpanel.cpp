/*
 * Builds one sensor panel without a link and reads its labels and reset button. A SensorState is
 * fed a value and handed to showState() with a flag telling whether a trip stands; the labels must
 * follow, and a click on the button must come out as a signal.
 */
#include <QtTest>

#include <QLabel>
#include <QPushButton>

#include "../alarms/fakeclock.h"
#include "sensorfixture.h"
#include "sensors/sensorstate.h"
#include "sensors/widgets/sensorpanel.h"

// The sensor panel shows what the state says and offers the reset only
// while a trip stands.
class TestSensorPanel : public QObject
{
    Q_OBJECT

private slots:
    void showsValueStateAndReset();
};

void TestSensorPanel::showsValueStateAndReset()
{
    SensorFixture f;
    f.read("SENSOR GD1 gd gas ppm - - 25 50 1 1 1 1\n");
    FakeClock clock;
    SensorState state(f.sensors.sensors()[0], &clock);
    SensorPanel panel(state);
    // Collected once: the panel has to change the text of these labels in place, not replace them.
    // They come in the order value, state, name.
    const QList<QLabel *> labels = panel.findChildren<QLabel *>();
    const auto shown = [&labels] {
        QStringList texts;
        for (const QLabel *label : labels)
            texts << label->text();
        return texts;
    };
    auto *reset = panel.findChild<QPushButton *>();
    QCOMPARE(shown(), (QStringList{"---", "No value yet", "GD1"}));
    QVERIFY(!reset->isEnabled());

    // 52.5 is above HIGH_LIMIT 50, hence High-high.
    state.takeValue(52.5);
    panel.showState(state, true);
    QCOMPARE(shown(), (QStringList{"52.5 ppm", "Tripped: High-high", "GD1"}));
    QVERIFY(reset->isEnabled());
    // The spy must exist before the click, or the signal goes unrecorded.
    QSignalSpy asked(&panel, &SensorPanel::resetTripRequested);
    reset->click();
    QCOMPARE(asked.size(), 1);
    // The signal carries the sensor's name, so one receiver can serve several panels.
    QCOMPARE(asked[0][0].toString(), QStringLiteral("GD1"));
}

QTEST_MAIN(TestSensorPanel)
#include "tst_sensorpanel.moc"
