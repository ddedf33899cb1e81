#include "window/body.h"

#include <QAction>

#include "alarms/alarmanswers.h"
#include "app/logmessage.h"
#include "config/config.h"
#include "devices/anode.h"
#include "diagram/gview.h"
#include "link/kavix.h"
#include "plant/controllerdevice.h"
#include "plant/plant.h"
#include "window/alarmdisplay.h"
#include "window/alarmmodel.h"

namespace {

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

// A report of the device node itself, not of the panel or the link.
bool fromDevice(const DeviceChange &change)
{
    switch (change.what) {
    case DeviceChange::SetPoint:
    case DeviceChange::Live:
        return false;
    case DeviceChange::Answering:
        return change.after > 0;
    default:
        return true;
    }
}

} // namespace

void Body::setupAlarms()
{
    alarms = new AlarmModel(this);
    readAlarmSettings();
    alarmDisplay = new AlarmDisplay(alarms, this, statusbar);
    alarmDisplay->setSoundFile(config.value(QStringLiteral("ALARM_SOUND"), QString()).trimmed());
    actionAlarmList->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    connect(actionAlarmList, &QAction::triggered, alarmDisplay, &AlarmDisplay::showList);
    connect(alarms, &AlarmModel::alarmsChanged, display, qOverload<>(&QWidget::update));
    connect(alarms, &AlarmModel::alarmChanged, plantState,
            [this](const QObject *subject, AlarmChange change) {
                change.device = deviceIndex(subject);
                plantState->report(change);
            });
    for (aNode *node : std::as_const(nodes)) {
        if (node->device()->type != Valve && node->device()->type != MFC)
            continue;
        alarmDisplay->watchPanel(node);
        watchAnswers(node);
        if (auto *mfc = qobject_cast<ControllerDevice *>(node->device()))
            watchFlow(node, mfc);
    }
    watchLink();
    // The alarms of the run before stand until their sources answer.
    connect(plantState, &Plant::deviceChanged, alarms, [this](const DeviceChange &change) {
        if (const Device *node = device(change.device); node && fromDevice(change))
            alarms->sourceAnswered(node->dispName);
    });
    // Requests to the panel's node, at any channel.
    RequestRouter *requests = plantState->requests();
    requests->addNodeRequest(QStringLiteral("GetAlarms"), false,
                             [this](const SMsg &msg) { return answerGetAlarms(msg); });
    requests->addNodeRequest(QStringLiteral("AckAlarm"), true,
                             [this](const SMsg &msg) { return answerAckAlarm(msg); });
}

void Body::readAlarmSettings()
{
    QStringList problems;
    alarms->setPriorities(
        AlarmPriorities::fromLines(config.valueLines(QStringLiteral("ALARM_PRIORITY")), &problems));
    alarms->setDelays(
        AlarmDelays::fromLines(config.valueLines(QStringLiteral("ALARM_DELAY")), &problems));
    for (const QString &problem : std::as_const(problems))
        logMessage(problem);
    const QString shelveMax = config.value(QStringLiteral("ALARM_SHELVE_MAX"), QString()).trimmed();
    bool ok = false;
    const int minutes = shelveMax.toInt(&ok);
    if (ok && minutes > 0)
        alarms->setShelveMaxMinutes(minutes);
    else if (!shelveMax.isEmpty())
        logMessage(
            QStringLiteral("Skipping ALARM_SHELVE_MAX [%1] : needs a number of minutes above 0")
                .arg(shelveMax));
}

int Body::deviceIndex(const QObject *subject) const
{
    for (qsizetype i = 0; i < nodes.size(); ++i)
        if (nodes.at(i) == subject)
            return int(i);
    return -1;
}

void Body::watchLink()
{
    // Before the first link ever, the status bar tells; an alarm would not.
    const QString server = kavix->host() + QLatin1Char(':') + kavix->port();
    connect(kavix, &Kavix::linkLost, alarms,
            [this, server] { alarms->raise(AlarmModel::NoLink, kavix, server); });
    connect(kavix, &Kavix::linkRestored, alarms,
            [this] { alarms->clear(AlarmModel::NoLink, kavix); });
    connect(kavix, &Kavix::ready, alarms, [this, server] { alarms->sourceAnswered(server); });
}

void Body::watchAnswers(aNode *node)
{
    connect(node->device(), &Device::notAnswering, alarms,
            [this, node] { alarms->raise(AlarmModel::NoAnswer, node, node->device()->dispName); });
    connect(node->device(), &Device::answeringAgain, alarms, [this, node] {
        if (node->device()->isConfirmed())
            alarms->clear(AlarmModel::NoAnswer, node);
    });
    // An unconfirmed command is the device not answering it.
    connect(node->device(), &Device::notConfirmed, alarms,
            [this, node] { alarms->raise(AlarmModel::NoAnswer, node, node->device()->dispName); });
    connect(node->device(), &Device::confirmedAgain, alarms, [this, node] {
        if (node->device()->isAnswering())
            alarms->clear(AlarmModel::NoAnswer, node);
    });
}

void Body::watchFlow(aNode *view, ControllerDevice *mfc)
{
    connect(mfc, &ControllerDevice::flowAbnormal, alarms,
            [this, view, mfc](double setValue, double flow) {
                alarms->raise(AlarmModel::AbnormalFlow, view, mfc->dispName,
                              {general(setValue), general(flow)});
            });
    connect(mfc, &ControllerDevice::flowNormalAgain, alarms,
            [this, view] { alarms->clear(AlarmModel::AbnormalFlow, view); });
}

QString Body::answerGetAlarms(const SMsg &)
{
    return AlarmAnswers::getAlarms(alarms->listed());
}

// Only listed clients reach here: the request router refuses the others.
QString Body::answerAckAlarm(const SMsg &msg)
{
    QString source = msg.params.trimmed();
    if (source.size() >= 2 && source.startsWith(QLatin1Char('[')) &&
        source.endsWith(QLatin1Char(']')))
        source = source.mid(1, source.size() - 2);
    const QString answer = AlarmAnswers::ackAlarm(alarms->acknowledgeSource(source), source);
    SMsg journaled = msg;
    if (journaled.toSub.isEmpty())
        journaled.toSub = msg.toNode;
    plantState->actions()->journalRequest(journaled, answer);
    return answer;
}
