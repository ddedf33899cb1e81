#pragma once

#include <QColor>
#include <QHash>
#include <QRect>
#include <QList>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "diagram/chcoord.h"
#include "diagram/diagrampainter.h"
#include "link/smsg.h"
#include "plant/nodetype.h"
#include "ui_mainwindow.h"
#include "window/datalog.h"

class AccessControl;
class AlarmDisplay;
class ConfigProblemsWindow;
class AlarmModel;
class GView;
class Kavix;
class LinkStateLabel;
class StatusMessage;
class QGridLayout;
class QMessageBox;
class TimedActionsDialog;
class Plant;
class PlantDescription;
class ControllerDevice;
class Device;
class ValveDevice;
class DoseControl;
class PlantTotals;
class RampControl;
class SequenceControl;
class SequenceMenu;
class aNode;

// The main window: builds the whole system from the configuration and serves
// the window-level actions.
class Body : public QMainWindow, private Ui_MainWindow
{
    Q_OBJECT

public:
    // Without access rules (null) whoever stands at the panel acts.
    explicit Body(AccessControl *access = nullptr);
    ~Body() override;

    // Read-only views for tests and tools that inspect the built plant.
    const QList<aNode *> &plant() const { return nodes; }
    Kavix *link() const { return kavix; }
    GView *canvas() const { return display; }
    QMessageBox *exclusiveWarning() const { return exclusiveBox; }
    TimedActionsDialog *timedActionsDialog() const { return timedActions; }
    QMessageBox *aboutPlumvane() const { return aboutBox; }
    QMessageBox *unreadConfigWarning() const { return unreadConfigBox; }
    AlarmModel *alarmList() const { return alarms; }
    ConfigProblemsWindow *configProblemsWindow() const { return problemsWindow; }
    AlarmDisplay *alarmMarking() const { return alarmDisplay; }
    // The typed state of the plant and its stream of changes.
    Plant *plantModel() const { return plantState; }
    AccessControl *accessControl() const { return access; }
    LinkStateLabel *linkStateLabel() const { return linkState; }
    StatusMessage *statusMessageField() const { return statusMessage; }
    // A temporary message for the status bar, also written to the message
    // log; it goes after timeoutMs, or stays for 0.
    void showStatusMessage(const QString &text, int timeoutMs = 0);
    PlantTotals *gasTotals() const { return totals; }
    SequenceControl *sequences() const { return sequenceControl; }
    SequenceMenu *sequencesMenu() const { return sequenceMenu; }
    // A sensor's new value (by its position among the sensor lines) in the data log.
    void recordSensor(int sensor, double value);

public slots:
    void Exit();

private slots:
    void draw(QPainter *p);
    void doubleClickedInDisplay(QMouseEvent *e);
    void stopAll();
    void record();
    void flushDataLog();
    void vCtrlMsg();
    void controllTimeToOpenClose();

private:
    // Keyboard order, hints, the Help menu, the timed-settings dialog and
    // the report of a configuration file that could not be read.
    void setupOperatorAids();
    void orderTabs();
    QList<aNode *> panelsInTabOrder() const;
    void showAbout();
    QString aboutText() const;
    void reportUnreadConfig();
    void reportConfigProblems();
    // The File menu with Quit, and Stop All at a key from every window.
    void setupDesktopActions();
    void showConfigProblems();
    // The message of a bare start, or empty.
    static QString noConfigText();
    void drawNoConfigText(QPainter *p) const;
    void createLink();
    void createPanels();
    void evenPanelRows();
    void createExclusiveBox();
    void closeEverything();
    void buildPlant();
    void fitToScreen();
    void watchDevices();
    void takeMaxFlows();
    void showLinkState();
    void createLinkMenu();
    void connectCanvasAndButtons();
    void setupAlarms();
    void readAlarmSettings();
    QString answerGetAlarms(const SMsg &msg);
    QString answerAckAlarm(const SMsg &msg);
    // Gas totals, the daily totals file and the Sequences menu.
    void setupProcedures();
    void watchFlow(aNode *view, ControllerDevice *mfc);
    void watchAnswers(aNode *view);
    void watchLink();
    // Position of a device in the plant, -1 for anything else.
    int deviceIndex(const QObject *subject) const;
    static int panelRow(const char *key, const char *defaultRow);

    // Users and roles: the User menu, the status field, the disabled
    // controls and the guard of every action.
    void setupAccess();
    void gateControls();
    void gateAlarms();
    QStringList valvesOpenedBy(const SMsg &msg, bool *letsGasFlow) const;
    void followUser();

    // Plant description.
    void setupDisplay();
    void buildValves(const PlantDescription &plant);
    void buildMfcs(const PlantDescription &plant);
    void placePanels();
    void buildNodes(const PlantDescription &plant);
    void buildConnections(const PlantDescription &plant);
    void buildKavixChannels(const PlantDescription &plant);
    void buildExclusiveGroups(const PlantDescription &plant);
    void buildConditions(const PlantDescription &plant, bool opening);
    void buildOpenCloseTimes(const PlantDescription &plant);
    // The device at a position of the description, or null.
    Device *device(int index) const;
    ValveDevice *valve(int index) const;
    // The plant owns the device, the window the view.
    void addView(aNode *view);
    // The devices of one kind and their views; the devices in plant order.
    QList<Device *> buildKind(const PlantDescription &plant, NodeType type);
    void attachPlant();

    QGridLayout *valvePanel = nullptr;
    QGridLayout *mfcPanel = nullptr;
    // The grids by the setting that names their row.
    QHash<QString, QGridLayout *> panelGrids;
    GView *display = nullptr;
    Kavix *kavix = nullptr;
    QMessageBox *exclusiveBox = nullptr;
    QMessageBox *aboutBox = nullptr;
    QMessageBox *unreadConfigBox = nullptr;
    ConfigProblemsWindow *problemsWindow = nullptr;
    LinkStateLabel *linkState = nullptr;
    StatusMessage *statusMessage = nullptr;
    QStringList configProblems;
    TimedActionsDialog *timedActions = nullptr;
    AlarmModel *alarms = nullptr;
    AlarmDisplay *alarmDisplay = nullptr;
    QList<aNode *> nodes;
    // The views of plain nodes, which no grid holds.
    QList<aNode *> plainNodeViews;
    Plant *plantState = nullptr;
    AccessControl *access = nullptr;
    PlantTotals *totals = nullptr;
    SequenceControl *sequenceControl = nullptr;
    SequenceMenu *sequenceMenu = nullptr;
    RampControl *rampControl = nullptr;
    DoseControl *doseControl = nullptr;
    bool linkWasLost = false;
    // Where each panel goes until the panels are placed.
    QHash<aNode *, QRect> panelCells;
    DataLog dataLog;
    bool dataLogDirty = false;
    bool dataLogSensorsAdded = false;
    ChCoord coord;
    int dispWidth = 100;
    int dispHeight = 100;
    QColor noFlowColor;
    QColor flowColor;
    QPen pens[DiagramPainter::PenCount];
};
