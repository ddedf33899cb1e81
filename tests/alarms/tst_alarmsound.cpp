/*
 * Checks when the alarm sound starts and stops, and what it falls back to if its file cannot be
 * read. The first test feeds in the number of unacknowledged High alarms, mixed with presses of
 * silence, and counts how often the sounding state changes. The second depends on the machine:
 * without an audio output it checks the bell and skips the rest.
 */
#include <QtTest>

#include <QAudioDevice>
#include <QMediaDevices>

#include "alarms/views/alarmsound.h"

class TestAlarmSound : public QObject
{
    Q_OBJECT

private slots:
    void whenItSounds_data();
    void whenItSounds();
    void unreadableFileFallsBack();
};

void TestAlarmSound::whenItSounds_data()
{
    // A number: unacknowledged High alarms standing; "silence".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("sounding");
    QTest::addColumn<int>("changes");

    QTest::newRow("quiet") << QStringList{} << false << 0;
    QTest::newRow("one alarm") << QStringList{"1"} << true << 1;
    QTest::newRow("acknowledged") << QStringList{"1", "0"} << false << 2;
    QTest::newRow("silence") << QStringList{"1", "silence"} << false << 2;
    // Reporting the same number again is no new alarm, so the sound stays off.
    QTest::newRow("silence, same alarm still there")
        << QStringList{"1", "silence", "1"} << false << 2;
    QTest::newRow("silence, then a new alarm") << QStringList{"1", "silence", "2"} << true << 3;
    // A falling number is no new alarm either: from 2 to 1 something still stands, but it was
    // already silenced.
    QTest::newRow("silence, one acknowledged, others stand")
        << QStringList{"2", "silence", "1"} << false << 2;
    // Falling to 0 ends the silence. The next 1 sounds again although it equals the silenced
    // number: on, off, on makes three changes.
    QTest::newRow("silence, all acknowledged, a new one")
        << QStringList{"1", "silence", "0", "1"} << true << 3;
    // Silencing while nothing sounds must not swallow the next alarm.
    QTest::newRow("silence with nothing standing") << QStringList{"silence", "1"} << true << 1;
    QTest::newRow("more alarms while sounding") << QStringList{"1", "2", "3"} << true << 1;
}

void TestAlarmSound::whenItSounds()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, sounding);
    QFETCH(int, changes);

    AlarmSound::Options options;
    // With the bell chosen, this test does not depend on an audio device.
    options.bellOnly = true;
    AlarmSound sound(options);
    QVERIFY(sound.usesBell());
    QSignalSpy changed(&sound, &AlarmSound::soundingChanged);
    for (const QString &step : std::as_const(steps)) {
        if (step == "silence")
            sound.silence();
        else
            sound.setUnacknowledgedHigh(step.toInt());
    }
    QCOMPARE(sound.isSounding(), sounding);
    QCOMPARE(changed.size(), changes);
}

void TestAlarmSound::unreadableFileFallsBack()
{
    if (QMediaDevices::audioOutputs().isEmpty()) {
        AlarmSound sound({"/nonexistent/alarm.wav", false});
        QVERIFY(sound.usesBell());
        // QSKIP leaves the function, so the checks for the built-in tone run only where there is
        // an audio output.
        QSKIP("no audio device: the bell stands in");
    }
    AlarmSound sound({"/nonexistent/alarm.wav", false});
    QVERIFY(!sound.usesBell());
    // The file in use is another .wav than the one asked for.
    QVERIFY(sound.soundFile().endsWith(".wav"));
    QVERIFY(sound.soundFile() != "/nonexistent/alarm.wav");
    QCOMPARE(sound.problem(),
             "Alarm sound: cannot read /nonexistent/alarm.wav, the built-in tone plays");
}

QTEST_MAIN(TestAlarmSound)
#include "tst_alarmsound.moc"
