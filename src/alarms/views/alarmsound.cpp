/*
 * Turns a count of unacknowledged High alarms into a repeating sound. The constructor settles the
 * output: a given file, a generated tone in a temporary file, or the desktop bell, which a null
 * `effect` stands for. setUnacknowledgedHigh() and silence() both end in setSounding(), which
 * starts or stops that output and signals real changes only.
 */
#include "alarms/views/alarmsound.h"

#include <cmath>

#include <QApplication>
#include <QAudioDevice>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int bellIntervalMs = 1000;
constexpr int toneRate = 22050;

// Two short beeps and a pause, as 16-bit mono PCM.
QByteArray toneSamples()
{
    QByteArray pcm;
    QDataStream out(&pcm, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // One second is 22050 samples, 44100 bytes. The effect loops over it, so the quiet 0.6 seconds
    // at the end separate one pair of beeps from the next.
    const double seconds = 1.0;
    for (int i = 0; i < int(seconds * toneRate); ++i) {
        const double t = double(i) / toneRate;
        const bool on = t < 0.15 || (t >= 0.25 && t < 0.4);
        // At 880 Hz the times 0.15, 0.25 and 0.4 fall on whole cycles (132, 220 and 352), so the
        // beeps start and stop near zero, without a click.
        const double value = on ? std::sin(2 * M_PI * 880 * t) * 0.5 : 0;
        out << qint16(value * 32767);
    }
    return pcm;
}

QByteArray wav(const QByteArray &pcm)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The size leaves out the first 8 of 44 header bytes: 36 + 44100 = 44136 for the built-in
    // tone.
    out << quint32(36 + pcm.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(toneRate) << quint32(toneRate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(pcm.size());
    out.writeRawData(pcm.constData(), int(pcm.size()));
    return bytes;
}

} // namespace

AlarmSound::AlarmSound(Options options, QObject *parent) : QObject(parent), bell(new QTimer(this))
{
    bell->setInterval(bellIntervalMs);
    connect(bell, &QTimer::timeout, this, [] { QApplication::beep(); });
    if (options.bellOnly || QMediaDevices::audioOutputs().isEmpty())
        return;
    QString file = options.file;
    if (!file.isEmpty() && !QFileInfo(file).isReadable()) {
        fault = QStringLiteral("Alarm sound: cannot read %1, the built-in tone plays").arg(file);
        file.clear();
    }
    setUpEffect(file.isEmpty() ? writeTone() : file);
}

AlarmSound::~AlarmSound() = default;

void AlarmSound::setUpEffect(const QString &file)
{
    if (file.isEmpty())
        return;
    effect = new QSoundEffect(this);
    effect->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    effect->setLoopCount(QSoundEffect::Infinite);
    // A file that does not play leaves the bell.
    connect(effect, &QSoundEffect::statusChanged, this, [this] {
        if (effect->status() != QSoundEffect::Error)
            return;
        // Deleted later because this runs inside the effect's own signal. The null pointer
        // switches the other methods to the bell.
        effect->deleteLater();
        effect = nullptr;
        if (sounding)
            bell->start();
    });
}

QString AlarmSound::writeTone()
{
    tone =
        new QTemporaryFile(QDir::tempPath() + QStringLiteral("/plumvane-alarm-XXXXXX.wav"), this);
    // Flushed so that the effect, which opens the file by name, finds all the bytes.
    if (!tone->open() || tone->write(wav(toneSamples())) < 0 || !tone->flush())
        return QString();
    return tone->fileName();
}

QString AlarmSound::soundFile() const
{
    return effect ? effect->source().toLocalFile() : QString();
}

// Only a rise lifts Silence: silenced at 2, a next call with 1 or 2 stays quiet, one with 3
// sounds.
void AlarmSound::setUnacknowledgedHigh(int count)
{
    // A new one sounds even after Silence.
    if (count > standing)
        silenced = false;
    standing = count;
    if (count == 0)
        silenced = false;
    setSounding(count > 0 && !silenced);
}

void AlarmSound::silence()
{
    silenced = true;
    setSounding(false);
}

void AlarmSound::setSounding(bool on)
{
    // Without this, each new count would restart the sound.
    if (on == sounding)
        return;
    sounding = on;
    if (effect && on) {
        effect->play();
    } else if (effect) {
        effect->stop();
    } else if (on) {
        // The timer first fires after a full interval, so the first beep is made here.
        QApplication::beep();
        bell->start();
    } else {
        bell->stop();
    }
    emit soundingChanged(on);
}
