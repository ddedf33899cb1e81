/*
 * Ties the configured sensors to the panel's window: boxes on the diagram, a dock of panels, the
 * alarm list, the trends and the answers to network requests. The constructor builds a SensorPlant
 * from the configuration and connects everything to it; from then on its signals drive the
 * display. A tripped valve is held closed in three ways: a veto in the plant, a guard on operator
 * actions, and keepTripped(), which closes a valve that opened all the same. Interlocks from
 * COND_TO_OPEN lines become conditions that ask the SensorPlant each time they are evaluated.
 */
#include "sensors/panel/sensorsatpanel.h"

#include <optional>

#include <QDockWidget>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QPainter>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include "alarms/alarmclock.h"
#include "app/logmessage.h"
#include "config/config.h"
#include "diagram/chcoord.h"
#include "diagram/diagrampainter.h"
#include "diagram/gview.h"
#include "diagram/sensorbox.h"
#include "link/kavix.h"
#include "link/smsg.h"
#include "plant/cond.h"
#include "plant/device.h"
#include "plant/operatoraction.h"
#include "plant/plant.h"
#include "plant/valvedevice.h"
#include "sensors/sensordevice.h"
#include "sensors/sensorplant.h"
#include "sensors/sensorstate.h"
#include "sensors/supplyhealth.h"
#include "trend/livetrends.h"
#include "trend/trendlog.h"
#include "trend/trendmenu.h"
#include "sensors/widgets/sensorpanels.h"
#include "window/alarmmodel.h"
#include "window/body.h"

namespace {

// A word not named here counts as Calm, so a new alarming word of SensorState needs a line here
// too.
SensorBox::Tone toneOf(const SensorState &state)
{
    const QString word = state.stateWord();
    if (word == QLatin1String("NO_ANSWER") || word == QLatin1String("NO_VALUE"))
        return SensorBox::Stale;
    if (word == QLatin1String("HH") || word == QLatin1String("LL") || word == QLatin1String("BAD"))
        return SensorBox::Alarm;
    if (word == QLatin1String("H") || word == QLatin1String("L"))
        return SensorBox::Warning;
    return SensorBox::Calm;
}

QString boxText(const SensorState &state)
{
    if (!state.value())
        return QStringLiteral("---");
    // Four significant digits, and the unit "-" means none: 1013.25 mbar in state H reads "1013
    // mbar H".
    QString text = QString::number(*state.value(), 'g', 4);
    if (state.sensor().unit != QLatin1String("-"))
        text += QLatin1Char(' ') + state.sensor().unit;
    // Never colour alone: the word says what the colour does.
    const QString word = state.stateWord();
    if (word != QLatin1String("OK") && word != QLatin1String("GOOD"))
        text += QLatin1Char(' ') + word;
    return text;
}

// The words of SensorState's and SupplyHealth's steps.
std::optional<AlarmModel::Kind> alarmKind(const QString &word)
{
    // The words must match the steps' spelling exactly, small letters included. For another word
    // the result is empty, and showAlarm() drops the step.
    static const QHash<QString, AlarmModel::Kind> kinds{
        {QStringLiteral("HH"), AlarmModel::SensorHighHigh},
        {QStringLiteral("H"), AlarmModel::SensorHigh},
        {QStringLiteral("L"), AlarmModel::SensorLow},
        {QStringLiteral("LL"), AlarmModel::SensorLowLow},
        {QStringLiteral("bad"), AlarmModel::SensorBad},
        {QStringLiteral("answer"), AlarmModel::NoAnswer},
        {QStringLiteral("supply low"), AlarmModel::SupplyLow},
        {QStringLiteral("supply empty"), AlarmModel::SupplyEmpty}};
    const auto found = kinds.constFind(word);
    return found == kinds.cend() ? std::nullopt : std::optional<AlarmModel::Kind>(*found);
}

int pollMs(const Config &config)
{
    bool ok = false;
    const double seconds = config.value(QStringLiteral("DEVICE_POLL"), QString()).toDouble(&ok);
    // Seconds to milliseconds, at least 100: 2.5 gives 2500 and 0.05 gives 100. A missing,
    // unreadable, zero or negative value gives the default.
    return ok && seconds > 0 ? qMax(100, int(seconds * 1000)) : SensorDevice::defaultPollMs;
}

} // namespace

SensorsAtPanel::SensorsAtPanel(Body *body, const Config &config)
    : QObject(body), body(body),
      description(SensorDescription::fromConfig(config, body->plantModel()->description()))
{
    reportProblems();
    sensorPlant = new SensorPlant(description, body->plantModel()->description(), body->link(),
                                  AlarmClock::system(), this);
    answerRequests();
    addInterlocks();
    // The requests and interlocks above come first because they are wanted without sensors too:
    // GetSensors still gets its answer, and a COND_TO_OPEN line naming an unknown sensor is still
    // reported.
    if (sensorPlant->isEmpty())
        return;
    body->plantModel()->addOpenVeto(
        [plant = sensorPlant](int device) { return plant->openRefusal(device); });
    sensorPlant->setPollInterval(pollMs(config));
    // The SensorPlant decides which valves must close; the closing itself is done here, on the
    // plant's valve devices.
    sensorPlant->setCloser(
        [this](const QList<int> &valves, const QString &) { closeValves(valves); });
    worldWidth = DiagramPainter::worldSpan(config.value(QStringLiteral("DISP_WIDTH"), QString()));
    worldHeight = DiagramPainter::worldSpan(config.value(QStringLiteral("DISP_HEIGHT"), QString()));
    coord = new ChCoord();
    coord->setParent(this);
    // drawBoxes() is connected only when there is a canvas, and so uses it without asking again.
    if (GView *canvas = body->canvas()) {
        connect(canvas, &GView::draw, this, &SensorsAtPanel::drawBoxes);
        connect(sensorPlant, &SensorPlant::sensorChanged, canvas, qOverload<>(&QWidget::update));
    }
    connect(sensorPlant, &SensorPlant::alarmStepped, this, &SensorsAtPanel::showAlarm);
    // Creates sensorPanels, which the guard added below uses to tell the operator of a refusal.
    showPanels();
    trendSensors();
    connect(body->plantModel(), &Plant::deviceChanged, this, &SensorsAtPanel::keepTripped);
    // The guard is handed to the plant's action service, so it holds a guarded pointer: once this
    // object is gone it refuses nothing.
    QPointer<SensorsAtPanel> self(this);
    body->plantModel()->actions()->addGuard([self](const OperatorAction &action) {
        return self ? self->tripRefusal(action) : QString();
    });
}

// Whatever way a tripped valve was opened, it closes again at once.
void SensorsAtPanel::keepTripped(const DeviceChange &change)
{
    // Only the change from closed to open matters; other changes of the device pass.
    if (change.what != DeviceChange::On || change.after == 0 || change.before != 0)
        return;
    const QString refusal = sensorPlant->openRefusal(change.device);
    if (refusal.isEmpty())
        return;
    // Takes the name out of the brackets: "Er:tripped by [P1]" is cut to "P1]" and then to "P1".
    const QString sensor = refusal.section(QLatin1Char('['), 1).chopped(1);
    logMessage(QStringLiteral("Trip: [%1] opened, closed again: tripped by [%2]")
                   .arg(sensorPlant->valveName(change.device), sensor));
    // Closes from the event loop, after the present signal has been delivered, and not in the
    // midst of the opening. The index is copied because the change may be gone by then.
    QTimer::singleShot(0, this, [this, valve = change.device] { closeValves({valve}); });
}

// A tripped valve opens for nobody: not at the panel, the diagram or a timer.
QString SensorsAtPanel::tripRefusal(const OperatorAction &action) const
{
    // The action's text alone tells that a valve is to open, so this pattern and the wording "Open
    // [NAME]" have to change together. Other actions pass.
    static const QRegularExpression opening(QStringLiteral("^Open \\[(.*)\\]$"));
    const QRegularExpressionMatch match = opening.match(action.text);
    if (!match.hasMatch())
        return QString();
    const QString valve = match.captured(1);
    const QList<PlantDescription::Device> &devices = body->plantModel()->description().devices();
    for (int index = 0; index < devices.size(); ++index) {
        // Other kinds of device are passed over, even under the same name. The index found is the
        // valve's position in the plant description, which openRefusal() expects.
        if (devices.at(index).kind != Valve || sensorPlant->valveName(index) != valve)
            continue;
        const QString refusal = sensorPlant->openRefusal(index);
        if (refusal.isEmpty())
            return QString();
        // "Er:tripped by [SENSOR]"
        const QString sensor = refusal.section(QLatin1Char('['), 1).chopped(1);
        logMessage(QStringLiteral("Not opening [%1]: tripped by [%2]").arg(valve, sensor));
        const QString text =
            tr("[%1] stays closed: tripped by [%2]. Reset the trip first.").arg(valve, sensor);
        // The message appears on the panels for these two sources; for the others the log line and
        // the returned text have to do.
        if (action.source == OperatorAction::Panel || action.source == OperatorAction::Diagram)
            sensorPanels->tell(text);
        return text;
    }
    return QString();
}

// Defined here, where Cond is a complete type, as destroying the interlocks requires.
SensorsAtPanel::~SensorsAtPanel() = default;

// Into the operator's list, as the devices' alarms: one per kind and sensor.
void SensorsAtPanel::showAlarm(const AlarmTransition &step)
{
    AlarmModel *list = body->alarmList();
    const int sensor = description.find(step.source);
    const SensorDevice *device = sensorPlant->device(sensor);
    const std::optional<AlarmModel::Kind> kind = alarmKind(step.kind);
    // A step that cannot be matched to a sensor's device and a known kind is left out of the list.
    if (!list || !device || !kind)
        return;
    if (step.state == AlarmTransition::Cleared) {
        list->clear(*kind, device);
        return;
    }
    const SensorState &state = device->state();
    const QString unit =
        state.sensor().unit == QLatin1String("-") ? QString() : state.sensor().unit;
    const QString value = state.value() ? QString::number(*state.value(), 'g', 6) : QString();
    QStringList numbers{value, unit};
    // A low supply is reported by its fill in whole per cent instead of the reading: 14.6 gives
    // "15", an unknown fill "0".
    if (*kind == AlarmModel::SupplyLow) {
        const SupplyHealth *supply = sensorPlant->supply(sensor);
        numbers = {QString::number(qRound(supply && supply->fill() ? *supply->fill() : 0))};
    }
    list->raise(*kind, device, step.source, numbers);
}

// At the panel's node or any of its channels; the router lets only
// KAVIX_CLIENTS reset a trip.
void SensorsAtPanel::answerRequests()
{
    RequestRouter *requests = body->plantModel()->requests();
    requests->addNodeRequest(QStringLiteral("GetSensors"), false,
                             [this](const SMsg &) { return sensorPlant->getSensors(); });
    // The reset is journaled with its answer whether it succeeded or not; the mere reading above
    // is not.
    requests->addNodeRequest(QStringLiteral("ResetTrip"), true, [this](const SMsg &msg) {
        const QString answer = sensorPlant->resetTripRequest(msg);
        body->plantModel()->actions()->journalRequest(msg, answer);
        return answer;
    });
}

// "NAME OK" pairs join their line's group of the valve: the k-th opening
// group of a valve is its k-th COND_TO_OPEN line. A name no sensor has never
// holds.
void SensorsAtPanel::addInterlocks()
{
    Plant *plant = body->plantModel();
    QHash<int, int> groupsSeen;
    for (const PlantDescription::ConditionGroup &group : plant->description().conditions()) {
        if (!group.opening || group.target < 0)
            continue;
        // Counted before the test for sensors, since groups without any take a place in condToOpen
        // too: if only a valve's third COND_TO_OPEN line names a sensor, k is 2 there.
        const int k = groupsSeen[group.target]++;
        Device *valve = plant->device(group.target);
        if (group.sensors.isEmpty() || !valve || k >= valve->condToOpen.size())
            continue;
        for (const QString &name : group.sensors) {
            if (description.find(name) < 0)
                logMessage(
                    QStringLiteral("Doubting COND_TO_OPEN [%1] : no sensor %2: it never holds")
                        .arg(group.line.text.simplified(), name));
            // The valve gets a bare pointer while interlocks owns the condition, so the entry must
            // stay as long as the valve may ask it. Growth of the container moves the owners, not
            // the conditions.
            interlocks.push_back(std::make_unique<Cond>(
                name, [sensors = sensorPlant, name] { return sensors->interlockHolds(name); }));
            valve->condToOpen[k] << interlocks.back().get();
        }
    }
}

void SensorsAtPanel::reportProblems() const
{
    // Drops the part before the first ": ", so "a: b: c" is logged as "b: c".
    for (const QString &problem : description.problems())
        logMessage(problem.section(QStringLiteral(": "), 1, -1));
}

void SensorsAtPanel::showPanels()
{
    sensorPanels = new SensorPanels(sensorPlant);
    // A row of panels wider than the window scrolls instead of widening it.
    auto *scroll = new QScrollArea;
    // The scroll area takes ownership of the panels, as the dock does of the scroll area below.
    scroll->setWidget(sensorPanels);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Includes the height of the horizontal scroll bar, which would otherwise cover part of the
    // panels and call up a vertical one.
    scroll->setMinimumHeight(sensorPanels->sizeHint().height() +
                             scroll->horizontalScrollBar()->sizeHint().height());
    panelDock = new QDockWidget(tr("Sensors"), body);
    // QMainWindow saves and restores a dock's place by this name.
    panelDock->setObjectName(QStringLiteral("SensorDock"));
    panelDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    panelDock->setWidget(scroll);
    body->addDockWidget(Qt::BottomDockWidgetArea, panelDock);
    // The window was fitted to its own panels: the sensors' row comes on top.
    const int room = body->screen()->availableGeometry().height() -
                     body->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // Grows by the dock's height but not beyond the screen: 700 and 200 make 900 where there is
    // room for 1040, and 800 where there is room for 800.
    body->resize(body->width(), qMin(room, body->height() + panelDock->sizeHint().height()));
}

// As Stop All closes them: each valve in the plant's order, and nothing
// opens by itself afterwards.
void SensorsAtPanel::closeValves(const QList<int> &valves) const
{
    for (const int index : valves) {
        // An index whose device is not a valve gives null and is skipped.
        auto *valve = qobject_cast<ValveDevice *>(body->plantModel()->device(index));
        if (!valve)
            continue;
        valve->vClose();
        // A timed opening still running could move the valve again after the trip, so it is ended
        // as well, and logged if there was one.
        if (valve->stopTimedOpening())
            logMessage(QStringLiteral("Trip: timed opening of [%1] stopped").arg(valve->dispName));
    }
}

// A column of the data log and a series of the live trends for each sensor.
void SensorsAtPanel::trendSensors()
{
    // Found among the body's children, so the menu must exist before this object is built. Without
    // it the sensors still go to the data log.
    TrendMenu *menu = body->findChild<TrendMenu *>();
    LiveTrends *live = menu ? menu->liveTrends() : nullptr;
    // From sensor index to live series. The connection below copies it, so it has to be filled
    // first.
    QHash<int, int> series;
    for (int sensor = 0; sensor < description.sensors().size(); ++sensor)
        if (live && sensorPlant->device(sensor)) {
            const SensorDescription::Sensor &line = description.sensors().at(sensor);
            series.insert(sensor,
                          live->addSensor(TrendLog::sensorColumnName(line.name, line.unit)));
        }
    connect(sensorPlant, &SensorPlant::sensorChanged, body, [this, live, series](int sensor) {
        const SensorDevice *device = sensorPlant->device(sensor);
        const std::optional<double> value = device ? device->state().value() : std::nullopt;
        // A sensor without a value adds no point, neither to the log nor to the live trend.
        if (!value)
            return;
        body->recordSensor(sensor, *value);
        if (live && series.contains(sensor))
            live->sampleSensor(series.value(sensor), live->now(), *value);
    });
}

void SensorsAtPanel::drawBoxes(QPainter *painter)
{
    const QSize canvas = body->canvas()->size();
    // Set at every painting, because the canvas may have been resized since the last one.
    coord->setScreen(0, 0, canvas.width(), canvas.height());
    coord->setWorld(0, 0, worldWidth, worldHeight);
    const QList<PlantDescription::Device> &devices = body->plantModel()->description().devices();
    for (int index = 0; index < description.sensors().size(); ++index) {
        const SensorDevice *device = sensorPlant->device(index);
        if (!device)
            continue;
        const SensorDescription::Sensor &sensor = device->state().sensor();
        SensorBox::paint(painter, *coord,
                         {sensor.name, boxText(device->state()), toneOf(device->state()),
                          sensor.diagX, sensor.diagY, sensor.diagHalfW, sensor.diagHalfH});
        const SupplyHealth *supply = sensorPlant->supply(index);
        if (!supply || !supply->fill())
            continue;
        // The fill is drawn at each valve tied to this sensor, not at the sensor's own box: 63.4
        // shows as "63 %". A tie without a valve has no place on the diagram.
        for (const SensorDescription::Supply &tie : description.supplies()) {
            if (tie.sensor != index || tie.valve < 0)
                continue;
            const PlantDescription::Device &valve = devices.at(tie.valve);
            SensorBox::paintFill(painter, *coord, valve.diagX, valve.diagY, valve.diagHalfH,
                                 QStringLiteral("%1 %").arg(qRound(*supply->fill())));
        }
    }
}
