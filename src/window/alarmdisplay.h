#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class AlarmFrame;
class AlarmHistory;
class AlarmModel;
class AlarmSound;
class AlarmWindow;
class ChCoord;
class QLabel;
class QPainter;
class QPushButton;
class QStatusBar;
class QTimer;
class QWidget;
class aNode;

// Shows the alarms: the summary in the status bar with the mark of the most
// urgent priority, "Alarm flood" while there is one, the list window, a
// frame in the priority's colour on each alarmed panel (blinking until
// acknowledged), a red outline round its box in the diagram, the devices out
// of service, and the sound of unacknowledged High alarms.
class AlarmDisplay : public QObject
{
    Q_OBJECT

public:
    AlarmDisplay(AlarmModel *model, QWidget *window, QStatusBar *statusBar);

    // A panel that shows its alarms and can be taken out of service.
    void watchPanel(aNode *device);
    void drawOutlines(QPainter *p, const QList<aNode *> &nodes, const ChCoord &coord) const;
    // For the list's History tab; set before the list is first shown.
    void setHistory(AlarmHistory *shown) { history = shown; }
    // ALARM_SOUND; empty: the built-in tone.
    void setSoundFile(const QString &file) { soundFile = file; }
    QPushButton *summary() const { return summaryButton; }
    QLabel *floodMark() const { return floodLabel; }
    QPushButton *silenceButton() const { return silenceB; }
    AlarmWindow *listWindow() const;
    AlarmFrame *frameOf(aNode *device) const { return frames.value(device); }
    AlarmSound *sound() const { return alarmSound; }
    // True in the visible half of a blink.
    bool blinkPhase() const { return blinkOn; }

public slots:
    void showList();
    void blink();
    void silence();
    // Asks for the reason, or puts the device back in service.
    void toggleService(aNode *device);

private slots:
    void showAlarms();

private:
    void showSummary();
    void showFrames();
    void showSound();
    void offerService(aNode *device);
    void askOutOfService(aNode *device);

    AlarmModel *model;
    QWidget *window;
    AlarmHistory *history = nullptr;
    QPointer<AlarmWindow> list;
    QPushButton *summaryButton;
    QLabel *floodLabel;
    QPushButton *silenceB;
    QTimer *blinkTimer;
    AlarmSound *alarmSound = nullptr;
    QString soundFile;
    bool blinkOn = true;
    QHash<aNode *, AlarmFrame *> frames;
};
