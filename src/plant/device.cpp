/*
 * Runs a device's timers and polling, walks its part of the gas-line graph and answers requests.
 * When the link comes up, the device is marked live, sends its first lines and starts polling;
 * each poll judges the round before it and then asks again, while noteAnswer() clears the count.
 * Questions about flow recurse through upstream, so the graph must have no loops. Changes of
 * liveness and answering go out both as Qt signals and, once attach() has run, as reports to the
 * plant.
 */
#include "plant/device.h"

#include <algorithm>
#include <climits>

#include <QDebug>
#include <QTimer>

#include "app/logmessage.h"
#include "config/itemline.h"
#include "config/strictnumber.h"
#include "link/kavix.h"
#include "link/linktrace.h"
#include "plant/gasrouting.h"
#include "plant/operatoractions.h"
#include "plant/plant.h"
#include "plant/ticktimer.h"

namespace {

int gridNumber(QString &rest)
{
    QString item;
    rest = takeFirstItem(rest, item);
    return item.toInt(nullptr, 10);
}

// Equal diagX keeps the order of insertion: with 10 and 20 in the list, another 10 lands between
// them.
void insertOrdered(QList<Device *> &list, Device *node)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i)->diagX > node->diagX) {
            list.insert(i, node);
            return;
        }
    }
    list.append(node);
}

// Longer times would overflow; a timer takes at most INT_MAX ms.
int intervalFor(double minutes)
{
    const double msec = minutes * 60.0 * 1000.0;
    // Compared as double before the cast, because casting an out-of-range double to int is
    // undefined. 1.5 minutes gives 90000 ms; the cap applies from about 35791 minutes.
    if (msec >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(msec);
}

// An absent node is asked for again at this pace, not at every failed line.
const int rejoinRetryMs = 2000;

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

Device::Device(QString name, QString geometry, NodeType type, QString gasText, double cf,
               QString dispName, QString devNode, QString devChannel, int diagX, int diagY,
               int diagHalfW, int diagHalfH, Kavix *kavix)
    : QObject(nullptr), name(name)
{
    stat = true;
    kavixChannels.clear();
    QString rest = geometry;
    gridX = gridNumber(rest);
    gridY = gridNumber(rest);
    // A span read as 0 or less becomes 1. The four calls must keep their order, as each consumes
    // part of rest.
    gridW = qMax(gridNumber(rest), 1);
    gridH = qMax(gridNumber(rest), 1);
    qCDebug(deviceTrace) << "init" << name << type << gridX << gridY << diagX << diagY << diagHalfW
                         << diagHalfH;
    this->type = type;
    this->gasText = gasText;
    gasList = gasText.simplified().split(QLatin1Char(','));
    this->cf = cf;
    this->dispName = dispName;
    this->devNode = devNode;
    this->devChannel = devChannel;
    this->diagX = diagX;
    this->diagY = diagY;
    this->diagHalfW = diagHalfW;
    this->diagHalfH = diagHalfH;
    this->kavix = kavix;

    openTimer = new TickTimer(this);
    closeTimer = new TickTimer(this);
    timeToOpenOn = false;
    timeToCloseOn = false;
    openTimer->setSingleShot(true);
    closeTimer->setSingleShot(true);
    connect(openTimer, &QTimer::timeout, this, &Device::timeToOpen);
    connect(closeTimer, &QTimer::timeout, this, &Device::timeToClose);
    connect(openTimer, &TickTimer::tick, this, &Device::timeToOpenTick);
    connect(closeTimer, &TickTimer::tick, this, &Device::timeToCloseTick);
    if (kavix) {
        connect(kavix, &Kavix::ready, this, &Device::connected);
        connect(kavix, &Kavix::linkLost, this, &Device::linkLost);
        connect(kavix, &Kavix::nodeNotConnected, this, &Device::takeNotConnected);
        // Nothing shown is live before the first verdict.
        shownLive = kavix->isLinked();
    }
}

Device::~Device() = default;

// The plant is set first because report() drops everything without one. Both reports carry equal
// values before and after: they hand over the starting state, not a change.
void Device::attach(Plant *plantModel, int index)
{
    plant = plantModel;
    plantIndex = index;
    report(DeviceChange::On, stat, stat);
    report(DeviceChange::Live, shownLive, shownLive);
}

OperatorActions *Device::actions()
{
    if (plant)
        return plant->actions();
    if (!ownActions)
        ownActions = new OperatorActions(kavix, this);
    return ownActions;
}

void Device::report(DeviceChange::What what, double before, double after, double shown)
{
    if (!plant)
        return;
    DeviceChange change;
    change.device = plantIndex;
    change.what = what;
    change.before = before;
    change.after = after;
    change.shown = shown;
    plant->report(change);
}

// A device that is off blocks the line; one that is on needs just one flowing feeder. The
// recursion ends at a device with no upstream, a source, which flows whenever it is on.
bool Device::isFlowing() const
{
    if (!isOn())
        return false;
    return upstream.isEmpty() || std::any_of(upstream.cbegin(), upstream.cend(),
                                             [](const Device *u) { return u->isFlowing(); });
}

QList<Device *> Device::feedingUpstream() const
{
    QList<Device *> feeding;
    for (Device *u : upstream)
        if (u->isFlowing())
            feeding.append(u);
    return feeding;
}

void Device::addUpstream(Device *from)
{
    insertOrdered(upstream, from);
    // A feeder's newStat reaches this device too; newFromStat() is virtual, so the connection runs
    // a subclass's override.
    connect(from, &Device::newStat, this, &Device::newFromStat);
}

void Device::addDownstream(Device *to)
{
    insertOrdered(downstream, to);
}

int Device::upstreamIndex(Device *n) const
{
    return static_cast<int>(upstream.indexOf(n));
}

int Device::downstreamIndex(Device *n) const
{
    return static_cast<int>(downstream.indexOf(n));
}

void Device::setTimeToOpen(double minutes)
{
    // Written as a negation so that NaN also turns the timing off.
    if (!(minutes > 0)) {
        timeToOpenOn = false;
        return;
    }
    timeToOpenOn = true;
    openTimer->setInterval(intervalFor(minutes));
    // The countdown to opening starts here only while no gas flows; otherwise just the interval is
    // set. The tick gives listeners the remaining time without waiting for the timer's own.
    if (!isFlowing()) {
        openTimer->stopCountdown();
        openTimer->startCountdown();
        emit timeToOpenTick(openTimer->remainingTime());
    }
}

void Device::setTimeToClose(double minutes)
{
    if (!(minutes > 0)) {
        timeToCloseOn = false;
        return;
    }
    timeToCloseOn = true;
    closeTimer->setInterval(intervalFor(minutes));
    if (isFlowing()) {
        closeTimer->stopCountdown();
        closeTimer->startCountdown();
        emit timeToCloseTick(closeTimer->remainingTime());
    }
}

// Unlike setTimeToOpen(), this does not look at the flow: the caller decides when counting begins.
void Device::restartOpenTimer()
{
    if (!timeToOpenOn)
        return;
    openTimer->stopCountdown();
    openTimer->startCountdown();
}

void Device::restartCloseTimer()
{
    if (!timeToCloseOn)
        return;
    closeTimer->stopCountdown();
    closeTimer->startCountdown();
}

void Device::stopOpenTimer()
{
    if (timeToOpenOn)
        openTimer->stopCountdown();
}

void Device::stopCloseTimer()
{
    if (timeToCloseOn)
        closeTimer->stopCountdown();
}

// Depth first, this device before its feeders. One reached over two branches takes the
// magnification twice, so takePurge() must bear repetition.
void Device::setPurgeUpstream(double mag)
{
    takePurge(mag);
    for (Device *u : std::as_const(upstream))
        u->setPurgeUpstream(mag);
}

void Device::connected()
{
    setShownLive(true);
    connected0();
    startPolling();
}

void Device::linkLost()
{
    if (pollTimer)
        pollTimer->stop();
    if (rejoinTimer)
        rejoinTimer->stop();
    setShownLive(false);
}

void Device::setShownLive(bool live)
{
    const bool before = shownLive;
    shownLive = live;
    emit livenessChanged();
    report(DeviceChange::Live, before, live);
}

void Device::setPollInterval(int ms, int offsetMs)
{
    pollMs = qMax(0, ms);
    // The offset is at most one period: ms 1000 with offsetMs 1500 gives 1000, so the first poll
    // comes after 2000 ms and the next 1000 ms later.
    pollOffsetMs = qBound(0, offsetMs, pollMs);
    if (!pollTimer) {
        pollTimer = new QTimer(this);
        connect(pollTimer, &QTimer::timeout, this, &Device::poll);
    }
    pollTimer->stop();
    if (kavix && kavix->isLinked())
        startPolling();
}

void Device::startPolling()
{
    // The first queries have just gone out; the first poll judges them.
    answeredSincePoll = false;
    unansweredPolls = 0;
    if (pollTimer && pollMs > 0 && !devNode.isEmpty())
        pollTimer->start(pollMs + pollOffsetMs);
}

void Device::poll()
{
    if (!kavix || !kavix->isLinked())
        return;
    // Only the first shot after a start includes the offset; from here on the plain period
    // applies.
    if (pollTimer->interval() != pollMs)
        pollTimer->setInterval(pollMs);
    // The count stops at 2, so silence is announced once: two unanswered polls give 1, then 2 and
    // setAnswering(false), and later polls skip the increment. An answer in between sets it back
    // to 0.
    if (!answeredSincePoll && unansweredPolls < 2 && ++unansweredPolls == 2)
        setAnswering(false);
    // Cleared before the new queries go out, so that an answer to them counts at the next poll.
    answeredSincePoll = false;
    polled();
    sendStateQueries();
}

void Device::noteAnswer()
{
    answeredSincePoll = true;
    unansweredPolls = 0;
    setAnswering(true);
}

void Device::setAnswering(bool isAnswering)
{
    // Only a real change passes, so noteAnswer() can call this at each reply without repeating log
    // lines or signals.
    if (answering == isAnswering)
        return;
    answering = isAnswering;
    report(DeviceChange::Answering, !answering, answering);
    const QString named = QStringLiteral("[%1]").arg(dispName);
    logMessage(
        (answering ? QStringLiteral("Answer again from ") : QStringLiteral("No answer from ")) +
        named);
    emit livenessChanged();
    if (answering)
        emit answeringAgain();
    else
        emit notAnswering();
}

void Device::setConfirmed(bool isConfirmed)
{
    if (confirmed == isConfirmed)
        return;
    confirmed = isConfirmed;
    if (!confirmed)
        logMessage(QStringLiteral("Not confirmed by [%1]").arg(dispName));
    emit livenessChanged();
    if (confirmed)
        emit confirmedAgain();
    else
        emit notConfirmed();
}

void Device::takeNotConnected(const QString &node)
{
    if (devNode.isEmpty() || node != devNode)
        return;
    nodeAbsent();
    if (!rejoinTimer) {
        rejoinTimer = new QTimer(this);
        rejoinTimer->setSingleShot(true);
        rejoinTimer->setInterval(rejoinRetryMs);
        connect(rejoinTimer, &QTimer::timeout, this, &Device::lookForAbsentNode);
    }
    // The queries of a retry fail again while it is away: one at a time.
    if (!rejoinTimer->isActive())
        rejoinTimer->start();
}

// The timer is single-shot: another try follows only when kavix reports the node as not connected
// again.
void Device::lookForAbsentNode()
{
    if (!kavix || !kavix->isLinked())
        return;
    resendToAbsent();
    sendStateQueries();
}

bool Device::isMine(const SMsg &msg) const
{
    return kavixChannels.contains(msg.toSub);
}

QString Device::nowGasText() const
{
    return gasAmountsText(gasComposition(this));
}

// The line feed keeps pairs apart: "a" with "bc" and "ab" with "c" would otherwise share the key
// "abc".
QString Device::channelKey(const QString &node, const QString &channel)
{
    return node + QLatin1Char('\n') + channel;
}

QString Device::openVeto() const
{
    return plant ? plant->openVeto(plantIndex) : QString();
}

// The checks come first and change nothing: parameters, a path to the gas, then each device's own
// refusal. Valves are switched next and controllers get their value last. "-5" is refused before a
// path is searched, while "0" goes through with open false.
QString Device::answerSetNewGas(const QStringList &params)
{
    if (params.size() < 2)
        return QStringLiteral("Er:Less parameters");
    const QString gas = params.at(0);
    const QString value = params.at(1);
    const std::optional<double> flow = strictNumber(value);
    if (!flow)
        return QStringLiteral("Er:bad number [%1]").arg(value);
    // No controller can take a negative flow.
    if (*flow < 0)
        return QStringLiteral("Er:the flow must not be negative");
    QList<Device *> path;
    if (!findGasPath(gas, this, path))
        return QStringLiteral("Er:this channel cannot flow the gas [%1]").arg(gas);
    // Before any valve of the path acts.
    for (const Device *n : std::as_const(path)) {
        const QString refusal = n->flowRefusal(*flow);
        if (!refusal.isEmpty())
            return refusal;
    }
    Route route;
    route.open = *flow != 0;
    route.value = value;
    route.flow = *flow;
    if (!switchRouteValves(path, route)) {
        if (!route.refusal.isEmpty())
            return route.refusal;
        return QStringLiteral("Er:the valve [%1] refused").arg(route.refusedBy);
    }
    // The valves are set: each controller's gas is known, its value goes out once.
    for (Device *n : std::as_const(path))
        if (n->measuresFlow())
            n->takeRoute(route);
    // The caller's own text is echoed unless limited was set along the path; then the reply gives
    // the flow left in the route.
    return QStringLiteral("Ok: %1").arg(route.limited ? general(route.flow) : value);
}

// All or nothing: at the first refusal the valves this route opened close
// again, and no controller of the path is given anything.
bool Device::switchRouteValves(const QList<Device *> &path, Route &route)
{
    // Raised for the whole path before the first valve moves, because a valve's change can reach
    // the controllers through newStat, and dropped only after any take-back.
    for (Device *n : path)
        n->holdingSetPoint = true;
    QList<Device *> opened;
    for (Device *n : path) {
        if (n->measuresFlow())
            continue;
        // Only valves that were off before are taken back: if the first was already open, the
        // second opened and the third refuses, just the second gets takeBackRoute().
        const bool wasOn = n->isOn();
        n->takeRoute(route);
        if (route.refused)
            break;
        if (!wasOn && n->isOn())
            opened << n;
    }
    if (route.refused)
        for (Device *n : std::as_const(opened))
            n->takeBackRoute();
    for (Device *n : path)
        n->holdingSetPoint = false;
    return !route.refused;
}

QString Device::answerGetNowGas(const QString &command) const
{
    QString text = nowGasText();
    if (text.isEmpty())
        text = QStringLiteral("None");
    return QStringLiteral("@%1 %2").arg(command, text);
}

QString Device::answerSetPurge(const QStringList &params)
{
    if (params.isEmpty())
        return QStringLiteral("Er:Less parameters");
    const std::optional<double> number = strictNumber(params.at(0));
    if (!number)
        return QStringLiteral("Er:bad number [%1]").arg(params.at(0));
    const double mag = *number;
    if (mag < 0)
        return QStringLiteral("Er:the magnification must not be negative");
    setPurgeUpstream(mag);
    return QStringLiteral("Ok:");
}

// Sources come first and this device last, the order collectUpstream() gives; a device feeding two
// branches appears once per path.
QString Device::answerStat(const QString &command)
{
    QList<Device *> list;
    collectUpstream(this, list);
    QStringList texts;
    for (const Device *n : std::as_const(list))
        texts << n->statText();
    return QStringLiteral("@%1 %2").arg(command, texts.join(QLatin1Char(' ')));
}

// One flow must satisfy each device on the way, so the largest minimum counts: 5 and 20 give 20,
// and with no minimum the answer is 0.
QString Device::answerGetMinFlow()
{
    QList<Device *> list;
    collectUpstream(this, list);
    double largest = 0;
    for (const Device *n : std::as_const(list))
        largest = qMax(largest, n->minimumShownFlow());
    return QStringLiteral("@GetMinFlow %1").arg(general(largest));
}

void Device::addChannel(const QString &channel)
{
    kavixChannels << channel;
    emit channelsChanged();
}

// The reference points into the list, so fill the group before adding another of the same kind:
// growth may move it.
CondGroup &Device::addConditionGroup(bool opening)
{
    QList<CondGroup> &groups = opening ? condToOpen : condToClose;
    groups.append(CondGroup());
    return groups.last();
}

// Each condition has its own heap allocation, so the returned pointer stays valid while the vector
// grows. The device deletes it; the caller must not.
Cond *Device::ownCondition(Device *node, bool flowing)
{
    conditions.push_back(std::make_unique<Cond>(node, flowing));
    return conditions.back().get();
}
