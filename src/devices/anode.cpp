#include "devices/anode.h"

#include <algorithm>
#include <climits>

#include <QDebug>
#include <QTimer>

#include "app/logmessage.h"
#include "config/itemline.h"
#include "devices/amfc.h"
#include "devices/avalve.h"
#include "devices/gasrouting.h"
#include "devices/liveoverlay.h"
#include "devices/ticktimer.h"
#include "link/kavix.h"
#include "plant/plant.h"

namespace {

int gridNumber(QString &rest)
{
    QString item;
    rest = takeFirstItem(rest, item);
    return item.toInt(nullptr, 10);
}

void insertOrdered(QList<aNode *> &list, aNode *node)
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
    if (msec >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(msec);
}

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

aNode::aNode(QString name, QString geometry, int type, QString gasText, double cf, QString dispName,
             QString devNode, QString devChannel, int diagX, int diagY, int diagHalfW,
             int diagHalfH, Kavix *kavix)
    : QFrame(nullptr), name(name)
{
    stat = true;
    kavixChannels.clear();
    QString rest = geometry;
    gridX = gridNumber(rest);
    gridY = gridNumber(rest);
    gridW = qMax(gridNumber(rest), 1);
    gridH = qMax(gridNumber(rest), 1);
    qDebug() << "init" << name << type << gridX << gridY << diagX << diagY << diagHalfW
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

    openTimer = new TickTimer;
    closeTimer = new TickTimer;
    timeToOpenOn = false;
    timeToCloseOn = false;
    openTimer->setSingleShot(true);
    closeTimer->setSingleShot(true);
    connect(openTimer, &QTimer::timeout, this, &aNode::timeToOpen);
    connect(closeTimer, &QTimer::timeout, this, &aNode::timeToClose);
    connect(openTimer, &TickTimer::tick, this, &aNode::timeToOpenTick);
    connect(closeTimer, &TickTimer::tick, this, &aNode::timeToCloseTick);
    if (kavix) {
        connect(kavix, &Kavix::ready, this, &aNode::connected);
        connect(kavix, &Kavix::linkLost, this, &aNode::linkLost);
        // Nothing shown is live before the first verdict.
        shownLive = kavix->isLinked();
        showLiveness();
    }
}

aNode::~aNode()
{
    delete openTimer;
    delete closeTimer;
}

void aNode::attach(Plant *plantModel, int index)
{
    plant = plantModel;
    plantIndex = index;
    report(DeviceChange::On, stat, stat);
    report(DeviceChange::Live, shownLive, shownLive);
}

OperatorActions *aNode::actions()
{
    if (plant)
        return plant->actions();
    if (!ownActions)
        ownActions = new OperatorActions(kavix, this);
    return ownActions;
}

void aNode::report(DeviceChange::What what, double before, double after, double shown)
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

bool aNode::isFlowing() const
{
    if (!isOn())
        return false;
    return upstream.isEmpty() || std::any_of(upstream.cbegin(), upstream.cend(),
                                             [](const aNode *u) { return u->isFlowing(); });
}

QList<aNode *> aNode::feedingUpstream() const
{
    QList<aNode *> feeding;
    for (aNode *u : upstream)
        if (u->isFlowing())
            feeding.append(u);
    return feeding;
}

void aNode::addUpstream(aNode *from)
{
    insertOrdered(upstream, from);
    connect(from, &aNode::newStat, this, &aNode::newFromStat);
}

void aNode::addDownstream(aNode *to)
{
    insertOrdered(downstream, to);
}

int aNode::upstreamIndex(aNode *n) const
{
    return static_cast<int>(upstream.indexOf(n));
}

int aNode::downstreamIndex(aNode *n) const
{
    return static_cast<int>(downstream.indexOf(n));
}

void aNode::setTimeToOpen(double minutes)
{
    if (!(minutes > 0)) {
        timeToOpenOn = false;
        return;
    }
    timeToOpenOn = true;
    openTimer->setInterval(intervalFor(minutes));
    if (!isFlowing()) {
        openTimer->stopCountdown();
        openTimer->startCountdown();
        emit timeToOpenTick(openTimer->remainingTime());
    }
}

void aNode::setTimeToClose(double minutes)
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

void aNode::restartOpenTimer()
{
    if (!timeToOpenOn)
        return;
    openTimer->stopCountdown();
    openTimer->startCountdown();
}

void aNode::restartCloseTimer()
{
    if (!timeToCloseOn)
        return;
    closeTimer->stopCountdown();
    closeTimer->startCountdown();
}

void aNode::stopOpenTimer()
{
    if (timeToOpenOn)
        openTimer->stopCountdown();
}

void aNode::stopCloseTimer()
{
    if (timeToCloseOn)
        closeTimer->stopCountdown();
}

void aNode::setPurgeUpstream(double mag)
{
    if (aMFC *mfc = asMfc()) {
        mfc->setPurge(mag);
        mfc->updateSetPoint();
    }
    for (aNode *u : std::as_const(upstream))
        u->setPurgeUpstream(mag);
}

void aNode::connected()
{
    // Once only: a second ready() must not double every answer. A flag, not
    // Qt::UniqueConnection, whose check walks every device connected before.
    if (!requestsConnected) {
        requestsConnected = true;
        connect(kavix, &Kavix::AskSetNewGas, this, &aNode::AskSetNewGas);
        connect(kavix, &Kavix::AskGetNowGas, this, &aNode::AskGetNowGas);
        connect(kavix, &Kavix::AskSetPurge, this, &aNode::AskSetPurge);
        connect(kavix, &Kavix::askStat, this, &aNode::askStat);
        connect(kavix, &Kavix::AskGetMinFlow, this, &aNode::AskGetMinFlow);
        connect(kavix, &Kavix::AskIsBusy, this, &aNode::AskIsBusy);
    }
    setShownLive(true);
    connected0();
    startPolling();
}

void aNode::linkLost()
{
    if (pollTimer)
        pollTimer->stop();
    setShownLive(false);
}

void aNode::setShownLive(bool live)
{
    const bool before = shownLive;
    shownLive = live;
    showLiveness();
    report(DeviceChange::Live, before, live);
}

void aNode::setPollInterval(int ms, int offsetMs)
{
    pollMs = qMax(0, ms);
    pollOffsetMs = qBound(0, offsetMs, pollMs);
    if (!pollTimer) {
        pollTimer = new QTimer(this);
        connect(pollTimer, &QTimer::timeout, this, &aNode::poll);
    }
    pollTimer->stop();
    if (kavix && kavix->isLinked())
        startPolling();
}

void aNode::startPolling()
{
    // The first queries have just gone out; the first poll judges them.
    answeredSincePoll = false;
    unansweredPolls = 0;
    if (pollTimer && pollMs > 0 && !devNode.isEmpty())
        pollTimer->start(pollMs + pollOffsetMs);
}

void aNode::poll()
{
    if (!kavix || !kavix->isLinked())
        return;
    if (pollTimer->interval() != pollMs)
        pollTimer->setInterval(pollMs);
    if (!answeredSincePoll && unansweredPolls < 2 && ++unansweredPolls == 2)
        setAnswering(false);
    answeredSincePoll = false;
    polled();
    sendStateQueries();
}

void aNode::noteAnswer()
{
    answeredSincePoll = true;
    unansweredPolls = 0;
    setAnswering(true);
}

void aNode::setAnswering(bool isAnswering)
{
    if (answering == isAnswering)
        return;
    answering = isAnswering;
    report(DeviceChange::Answering, !answering, answering);
    const QString named = QStringLiteral("[%1]").arg(dispName);
    logMessage(
        (answering ? QStringLiteral("Answer again from ") : QStringLiteral("No answer from ")) +
        named);
    showLiveness();
    if (answering)
        emit answeringAgain();
    else
        emit notAnswering();
}

void aNode::showLiveness()
{
    if (!overlay) {
        if (shownLive && answering)
            return;
        overlay = new LiveOverlay(this);
        ownToolTip = toolTip();
    }
    overlay->showState(shownLive, answering);
    if (!answering)
        setToolTip(tr("Not answering: its device node left two state queries in a row "
                      "unanswered"));
    else if (!shownLive)
        setToolTip(tr("Not live: no link to the server"));
    else
        setToolTip(ownToolTip);
}

bool aNode::isMine(const SMsg &msg) const
{
    return kavixChannels.contains(msg.toSub);
}

QString aNode::nowGasText() const
{
    return gasAmountsText(gasComposition(this));
}

void aNode::answer(const SMsg &msg, const QString &text)
{
    if (kavix)
        kavix->reply(msg, text);
}

void aNode::answerRequest(const SMsg &msg, const QString &text)
{
    actions()->journalRequest(msg, text);
    answer(msg, text);
}

void aNode::AskSetNewGas(const SMsg &msg)
{
    if (!isMine(msg))
        return;
    if (msg.paramList.size() < 2) {
        answerRequest(msg, QStringLiteral("Er:Less parameters"));
        return;
    }
    const QString gas = msg.paramList.at(0);
    const QString value = msg.paramList.at(1);
    // No controller can take a negative flow.
    if (value.toDouble() < 0) {
        answerRequest(msg, QStringLiteral("Er:the flow must not be negative"));
        return;
    }
    QList<aNode *> path;
    if (!findGasPath(gas, this, path)) {
        answerRequest(msg, QStringLiteral("Er:this channel cannot flow the gas [%1]").arg(gas));
        return;
    }
    double flow = value.toDouble();
    const bool open = flow != 0;
    bool limited = false;
    QString refusedBy;
    bool refused = false;
    for (aNode *n : std::as_const(path)) {
        if (aValve *valve = n->asValve()) {
            valve->vOpen(open);
            // The rest of the path still acts; the answer names the first refusal.
            if (!valve->lastActionAllowed() && !refused) {
                refused = true;
                refusedBy = valve->dispName;
            }
        } else if (aMFC *mfc = n->asMfc()) {
            const double shown = mfc->applySetPoint(value);
            if (flow > shown) {
                flow = shown;
                limited = true;
            }
        }
    }
    if (refused)
        answerRequest(msg, QStringLiteral("Er:the valve [%1] refused").arg(refusedBy));
    else
        answerRequest(msg, QStringLiteral("Ok: %1").arg(limited ? general(flow) : value));
}

void aNode::AskGetNowGas(const SMsg &msg)
{
    if (!isMine(msg))
        return;
    QString text = nowGasText();
    if (text.isEmpty())
        text = QStringLiteral("None");
    answer(msg, QStringLiteral("@%1 %2").arg(msg.cmd, text));
}

void aNode::AskSetPurge(const SMsg &msg)
{
    if (!isMine(msg))
        return;
    if (msg.paramList.isEmpty()) {
        answerRequest(msg, QStringLiteral("Er:Less parameters"));
        return;
    }
    const double mag = msg.paramList.at(0).toDouble();
    if (mag < 0) {
        answerRequest(msg, QStringLiteral("Er:the magnification must not be negative"));
        return;
    }
    setPurgeUpstream(mag);
    answerRequest(msg, QStringLiteral("Ok:"));
}

void aNode::askStat(const SMsg &msg)
{
    if (msg.toSub.isEmpty() || !isMine(msg))
        return;
    QList<aNode *> list;
    collectUpstream(this, list);
    QStringList texts;
    for (aNode *n : std::as_const(list))
        texts << n->statText();
    answer(msg, QStringLiteral("@%1 %2").arg(msg.cmd, texts.join(QLatin1Char(' '))));
}

void aNode::AskGetMinFlow(const SMsg &msg)
{
    if (!isMine(msg))
        return;
    QList<aNode *> list;
    collectUpstream(this, list);
    double largest = 0;
    for (aNode *n : std::as_const(list)) {
        if (aMFC *mfc = n->asMfc())
            largest = qMax(largest, mfc->minFlow * mfc->mfcToDisp());
    }
    answer(msg, QStringLiteral("@GetMinFlow %1").arg(general(largest)));
}

void aNode::AskIsBusy(const SMsg &msg)
{
    if (isMine(msg))
        answer(msg, QStringLiteral("@IsBusy 0"));
}
