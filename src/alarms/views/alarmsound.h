#pragma once

#include <QObject>
#include <QString>

class QSoundEffect;
class QTemporaryFile;
class QTimer;

// Sounds while an unacknowledged High alarm stands: the WAV file of
// ALARM_SOUND, a short built-in tone without one, the desktop bell when
// there is no audio device. Silence stops it until the next such alarm.
class AlarmSound : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // ALARM_SOUND; empty: the built-in tone.
        QString file;
        // Tests and machines without sound ask for the bell.
        bool bellOnly = false;
    };

    explicit AlarmSound(Options options, QObject *parent = nullptr);
    ~AlarmSound() override;

    // How many unacknowledged High alarms stand now.
    void setUnacknowledgedHigh(int count);
    bool isSounding() const { return sounding; }
    bool usesBell() const { return !effect; }
    // The file that plays; empty for the bell.
    QString soundFile() const;
    // A message-log line when ALARM_SOUND could not be used.
    QString problem() const { return fault; }

public slots:
    void silence();

signals:
    void soundingChanged(bool sounding);

private:
    void setUpEffect(const QString &file);
    QString writeTone();
    void setSounding(bool on);

    QSoundEffect *effect = nullptr;
    QTemporaryFile *tone = nullptr;
    QTimer *bell;
    int standing = 0;
    bool silenced = false;
    bool sounding = false;
    QString fault;
};
