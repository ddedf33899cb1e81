#pragma once

#include <QHash>
#include <QList>
#include <QObject>

class AlarmFrame;
class AlarmModel;
class AlarmWindow;
class ChCoord;
class QPainter;
class QPushButton;
class QStatusBar;
class QTimer;
class QWidget;
class aNode;

// Shows the alarms: the summary in the status bar, the list window, a red
// frame on each alarmed panel (blinking until acknowledged) and a red outline
// round its box in the diagram.
class AlarmDisplay : public QObject
{
    Q_OBJECT

public:
    AlarmDisplay(AlarmModel *model, QWidget *window, QStatusBar *statusBar);

    void watchPanel(aNode *device);
    void drawOutlines(QPainter *p, const QList<aNode *> &nodes, const ChCoord &coord) const;
    QPushButton *summary() const { return summaryButton; }
    AlarmWindow *listWindow() const { return list; }
    // True in the visible half of a blink.
    bool blinkPhase() const { return blinkOn; }

public slots:
    void showList();
    void blink();

private slots:
    void showAlarms();

private:
    void showSummary();
    void showFrames();

    AlarmModel *model;
    QWidget *window;
    AlarmWindow *list = nullptr;
    QPushButton *summaryButton;
    QTimer *blinkTimer;
    bool blinkOn = true;
    QHash<aNode *, AlarmFrame *> frames;
};
