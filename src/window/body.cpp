#include "window/body.h"

#include <cstdlib>

#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStatusBar>
#include <QStringBuilder>

#include "app/logmessage.h"
#include "config/config.h"
#include "config/strictnumber.h"
#include "devices/amfc.h"
#include "devices/anode.h"
#include "devices/avalve.h"
#include "diagram/gview.h"
#include "link/kavix.h"
#include "plant/controllerdevice.h"
#include "plant/plant.h"
#include "plant/plantdescription.h"
#include "plant/valvedevice.h"
#include "procedures/planttotals.h"
#include "trend/trendmenu.h"
#include "window/linkstatelabel.h"
#include "window/statusfields.h"
#include "window/statusmessage.h"

namespace {

const int notSentMessageMs = 10000;

} // namespace

Body::Body(AccessControl *accessControl) : QMainWindow(nullptr), access(accessControl)
{
    setupUi(this);
    createLink();
    createPanels();
    createExclusiveBox();
    buildPlant();
    evenPanelRows();
    watchDevices();
    setupAlarms();
    new TrendMenu(this, plantState->devices());
    fitToScreen();
    record();
    showLinkState();
    kavix->connectToServer();
    connectCanvasAndButtons();
    setupOperatorAids();
    setupAccess();
    setupProcedures();
    show();
}

Body::~Body()
{
    // A closed window neither retries nor answers.
    kavix->disConnect();
    delete exclusiveBox;
    qDeleteAll(plainNodeViews);
}

void Body::createLink()
{
    const QString host = config.value(QStringLiteral("KAVIX_IP"), QStringLiteral("localhost"));
    const QString port = config.value(QStringLiteral("KAVIX_PORT"), QStringLiteral("6057"));
    const QString keyFile =
        config.value(QStringLiteral("KEY_FILE_NAME"), QStringLiteral("Plumvane"));
    const QString node = config.value(QStringLiteral("NAME_ON_KAVIX"), QStringLiteral("Plumvane"));
    kavix = new Kavix(host, port, keyFile, node);
    kavix->setParent(this);
    // A server back after a restart is seen within seconds, not a blind half minute.
    kavix->setReconnectLimit(
        config.value(QStringLiteral("KAVIX_RECONNECT"), QStringLiteral("5")).toDouble());
    connect(kavix, &Kavix::logLine, this, [](const QString &text) { logMessage(text); });
    connect(kavix, &Kavix::limitedLogLine, this,
            [](const QString &kind, const QString &sender, const QString &text) {
                logMessageLimited(kind, sender, text);
            });
}

void Body::createPanels()
{
    auto *central = new QGridLayout(CenterW);
    valvePanel = new QGridLayout;
    mfcPanel = new QGridLayout;
    panelGrids.insert(QStringLiteral("VALVE_PANEL"), valvePanel);
    panelGrids.insert(QStringLiteral("MFC_PANEL"), mfcPanel);
    display = new GView;
    display->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Room for the boxes and their labels however small the window gets: the
    // panel area scrolls instead.
    display->setMinimumHeight(10 * fontMetrics().height());
    central->addLayout(valvePanel, panelRow("VALVE_PANEL", "2"), 0);
    central->addWidget(display, panelRow("DISP_PANEL", "1"), 0);
    central->addLayout(mfcPanel, panelRow("MFC_PANEL", "0"), 0);
}

// Panels side by side are as high as the highest of them, with or without
// timer fields; their contents stay at the top.
void Body::evenPanelRows()
{
    for (QGridLayout *grid : {valvePanel, mfcPanel}) {
        for (int i = 0; i < grid->count(); ++i) {
            QWidget *panel = grid->itemAt(i)->widget();
            if (!panel)
                continue;
            QSizePolicy policy = panel->sizePolicy();
            policy.setVerticalPolicy(QSizePolicy::Preferred);
            panel->setSizePolicy(policy);
            if (panel->layout())
                panel->layout()->setAlignment(Qt::AlignTop);
        }
    }
}

int Body::panelRow(const char *key, const char *defaultRow)
{
    return config.value(QLatin1String(key), QLatin1String(defaultRow)).toInt();
}

// The window opens at its form's size, larger when the panels need more, and
// never larger than the screen: there the panel area scrolls, with Stop All
// below it in sight.
void Body::fitToScreen()
{
    const QSize panels = CenterW->minimumSizeHint();
    const int frame = 2 * PanelArea->frameWidth();
    PanelArea->setMinimumSize(panels + QSize(frame, frame));
    QSize wanted = size().expandedTo(minimumSizeHint());
    PanelArea->setMinimumSize(0, 0);
    QRect available = screen()->availableGeometry();
    // The window manager's frame is not known before the window is shown:
    // room for a title bar and a border.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    available.adjust(0, 0, -2 * border, -titleBar - 2 * border);
    // A panel area that scrolls one way needs the room of that scroll bar
    // the other way, or it scrolls both ways where the screen had room.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, PanelArea);
    const bool tooHigh = wanted.height() > available.height();
    if (wanted.width() > available.width())
        wanted.rheight() += scrollBar;
    if (tooHigh)
        wanted.rwidth() += scrollBar;
    wanted = wanted.boundedTo(available.size()).expandedTo(minimumSize());
    resize(wanted);
}

void Body::createExclusiveBox()
{
    exclusiveBox =
        new QMessageBox(QMessageBox::Critical, tr("Exclusive Valves"),
                        tr("To open the exclusively controlled valves, change Settings."),
                        QMessageBox::NoButton, nullptr);
    exclusiveBox->setWindowModality(Qt::NonModal);
}

// An operator must tell a live panel from a stale one, whatever the menus do.
void Body::showLinkState()
{
    // Permanent widgets keep their place on the right; temporary messages
    // take the room on the left.
    statusMessage = new StatusMessage;
    statusbar->addWidget(statusMessage, 1);
    linkState = new LinkStateLabel(kavix);
    statusbar->addPermanentWidget(linkState);
    new StatusFields(statusbar, statusMessage);
    // The link writes what was not sent to the message log itself.
    connect(kavix, &Kavix::actionNotSent, this, [this] {
        statusMessage->showMessage(tr("Not sent: no link to the server"), notSentMessageMs);
    });
    createLinkMenu();
}

// Waiting out the back-off is no help to an operator who knows the server is back.
void Body::createLinkMenu()
{
    auto *menu = new QMenu(tr("&Link"), menubar);
    menu->setObjectName(QStringLiteral("menuLink"));
    menubar->insertMenu(menuHelp->menuAction(), menu);
    QAction *now = menu->addAction(tr("Reconnect &Now"));
    now->setObjectName(QStringLiteral("actionReconnectNow"));
    now->setEnabled(false);
    connect(now, &QAction::triggered, kavix, &Kavix::reconnectNow);
    // Only while the panel waits between attempts.
    connect(kavix, &Kavix::attemptStarted, now, [now] { now->setEnabled(false); });
    connect(kavix, &Kavix::disconnected, now, [now] { now->setEnabled(true); });
}

// Shown in the room the fields leave, elided there, whole in its tooltip
// and in the message log.
void Body::showStatusMessage(const QString &text, int timeoutMs)
{
    logMessage(text);
    statusMessage->showMessage(text, timeoutMs);
}

void Body::buildPlant()
{
    setupDisplay();
    const PlantDescription plant = PlantDescription::fromConfig(config);
    plantState = new Plant(plant, kavix, this);
    plantState->requests()->setClients(
        ClientList::fromLines(config.valueLines(QStringLiteral("KAVIX_CLIENTS"))));
    buildValves(plant);
    buildMfcs(plant);
    placePanels();
    buildNodes(plant);
    buildConnections(plant);
    buildOpenCloseTimes(plant);
    buildKavixChannels(plant);
    attachPlant();
    for (Device *device : plantState->devices())
        connect(device, &Device::newStat, display, qOverload<>(&QWidget::update));
}

// Values the diagram draws change without newStat(): repaint for them too
// (update() paints once for all the changes of an event-loop pass). And ask
// the devices for their state now and then, so that one that went quiet, or
// changed behind the panel's back, shows.
void Body::watchDevices()
{
    for (Device *device : plantState->devices())
        if (auto *mfc = qobject_cast<ControllerDevice *>(device))
            connect(mfc, &ControllerDevice::newValue, display, qOverload<>(&QWidget::update));
    takeMaxFlows();
    const double confirmSeconds =
        config.value(QStringLiteral("CONFIRM_TIMEOUT"), QStringLiteral("10")).toDouble();
    if (confirmSeconds > 0)
        for (Device *device : plantState->devices())
            device->setConfirmTimeout(
                static_cast<int>(qBound(0.1, confirmSeconds, 86400.0) * 1000));
    const double seconds =
        config.value(QStringLiteral("DEVICE_POLL"), QStringLiteral("10")).toDouble();
    if (!(seconds > 0) || nodes.isEmpty())
        return;
    // At least a tenth of a second, at most a day: never a busy loop.
    const int ms = static_cast<int>(qBound(0.1, seconds, 86400.0) * 1000);
    const QList<Device *> &devices = plantState->devices();
    const qsizetype count = devices.size();
    for (qsizetype i = 0; i < count; ++i)
        devices.at(i)->setPollInterval(ms, static_cast<int>(ms * i / count));
}

void Body::takeMaxFlows()
{
    for (const QString &rest : config.valueLines(QStringLiteral("MAX_FLOW"))) {
        const QStringList words = rest.simplified().split(QLatin1Char(' '));
        const double max = words.size() == 2 ? strictNumber(words.at(1)).value_or(0) : 0;
        ControllerDevice *mfc = nullptr;
        for (Device *device : plantState->devices())
            if (auto *c = qobject_cast<ControllerDevice *>(device); c && c->dispName == words.at(0))
                mfc = c;
        if (!mfc || !(max > 0)) {
            logMessage(
                QStringLiteral("MAX_FLOW needs a controller's name and a positive number : %1")
                    .arg(rest));
            continue;
        }
        mfc->maxFlow = max;
    }
}

void Body::connectCanvasAndButtons()
{
    connect(display, &GView::draw, this, &Body::draw);
    connect(display, &GView::mouseDoubleClicked, this, &Body::doubleClickedInDisplay);
    connect(StopAll, &QPushButton::clicked, this, &Body::stopAll);
    connect(actionControllTimeToOpenClose, &QAction::triggered, this,
            &Body::controllTimeToOpenClose);
}

void Body::stopAll()
{
    OperatorAction action;
    action.text = QStringLiteral("Stop All");
    action.source = OperatorAction::StopAll;
    action.journalFirst = true;
    plantState->actions()->run(action, [this] {
        closeEverything();
        return ActionResult();
    });
}

void Body::closeEverything()
{
    for (Device *device : plantState->devices()) {
        if (auto *valve = qobject_cast<ValveDevice *>(device)) {
            valve->vClose();
            // After an emergency stop nothing opens by itself.
            if (valve->stopTimedOpening())
                logMessage(
                    QStringLiteral("Stop All: timed opening of [%1] stopped").arg(valve->dispName));
        }
        if (auto *mfc = qobject_cast<ControllerDevice *>(device))
            mfc->applySetPoint(QStringLiteral("0"));
    }
}

void Body::vCtrlMsg()
{
    exclusiveBox->show();
}

void Body::Exit()
{
    // std::exit() runs no destructor of the window: what waits is written now.
    dataLog.flush();
    // The day's totals file too.
    delete totals;
    std::exit(0);
}
