/*
 * Switches one valve and keeps its shown state in step with its device node. Operator and timer
 * actions pass through the action runner to vOpen or vClose, which check the interlocks, send the
 * channel command and show the new state at once. Lines from the node later confirm or correct
 * that state, while confirmTimer queries the node or repeats a timed command. actionAllowed holds
 * the outcome of the last vOpen or vClose, so a caller reads it straight after the call.
 */
#include "plant/valvedevice.h"

#include <utility>

#include <QCoreApplication>
#include <QScopeGuard>
#include <QStringBuilder>
#include <QTimer>

#include "app/logmessage.h"
#include "link/kavix.h"
#include "plant/interlocks.h"
#include "plant/operatoractions.h"
#include "plant/ticktimer.h"

ValveDevice::ValveDevice(QString name, QString geometry, QString gasText, double cf,
                         QString lineName, QString devNode, QString devChannel, int diagX,
                         int diagY, int diagHalfW, int diagHalfH, Kavix *kavix,
                         QString normallyOnText)
    : Device(name, geometry, Valve, gasText, cf, gasText + QLatin1Char(' ') + lineName, devNode,
             devChannel, diagX, diagY, diagHalfW, diagHalfH, kavix),
      lineName(lineName)
{
    // Upper and lower case are alike; any other text, an empty one included, means a valve that is
    // closed while its channel is off.
    normallyOn = normallyOnText.toUpper() == QLatin1String("N_ON");
    connect(this, &Device::timeToOpen, this, [this] { timedAction(Timed::Open); });
    connect(this, &Device::timeToClose, this, [this] { timedAction(Timed::Close); });
    connect(this, &Device::timeToOpenTick, this,
            [this](int remain) { emit countdown(true, remain, true); });
    connect(this, &Device::timeToCloseTick, this,
            [this](int remain) { emit countdown(false, remain, true); });
    // With its channel off a normally-on valve is open, so that is assumed until the node reports.
    stat = normallyOn;
    showStat(stat);
    confirmTimer = new QTimer(this);
    confirmTimer->setSingleShot(true);
    connect(confirmTimer, &QTimer::timeout, this, &ValveDevice::confirmTimeStep);
}

void ValveDevice::toggle()
{
    operate(OperatorAction::Diagram);
}

QString ValveDevice::statText() const
{
    // "V[%1,%3]" filled with the name and the state, without a format pass.
    return QStringLiteral("V[") % dispName % QLatin1Char(',') %
           (stat ? QLatin1String("Open") : QLatin1String("Close")) % QLatin1Char(']');
}

// The veto text is passed on only for an opening, because vClose does not set it and an earlier
// attempt may have left one. When an interlock refuses, the text is empty but the refusal is still
// marked.
void ValveDevice::takeRoute(Route &route)
{
    vOpen(route.open);
    if (!actionAllowed) {
        route.refused = true;
        route.refusedBy = dispName;
        route.refusal = route.open ? vetoed : QString();
    }
}

void ValveDevice::takeBackRoute()
{
    vClose();
}

ActionResult ValveDevice::operate(OperatorAction::Source source)
{
    // Decided once, before the action runs, so the text and the deed agree even if the state
    // changes in between.
    const bool opening = !stat;
    OperatorAction action;
    action.text =
        (opening ? QStringLiteral("Open [%1]") : QStringLiteral("Close [%1]")).arg(dispName);
    action.source = source;
    return actions()->run(action, [this, opening] {
        if (opening)
            vOpen(true);
        else
            vClose();
        // A refusal has its box and its interlock lines already.
        return actionAllowed
                   ? ActionResult()
                   : ActionResult{ActionResult::Refused,
                                  QCoreApplication::translate("aValve", "Can't open the Valve"),
                                  QString()};
    });
}

void ValveDevice::showStat(bool f)
{
    if (kavix) {
        const QString body = QStringLiteral("NewStat Valve %1").arg(f ? 1 : 0);
        for (const QString &channel : std::as_const(kavixChannels))
            kavix->sendEvent(channel, body);
    }
    // The old state is saved for the report, and newStat comes last so that its listeners already
    // read the new one.
    const bool before = stat;
    stat = f;
    report(DeviceChange::On, before, f);
    emit newStat();
}

// The exchange empties waitingForLink before the action runs, so a timed action that waited is
// carried out once and not again at the next connection.
void ValveDevice::connected0()
{
    kavix->send(name, QStringLiteral("System"), QStringLiteral("flgon %1").arg(devNode), QString());
    // Before the query, so that its answer shows the result.
    carryOutTimed(std::exchange(waitingForLink, Timed::None));
    sendStateQueries();
}

void ValveDevice::sendStateQueries()
{
    kavix->send(name, devNode, QStringLiteral("IsOn %1").arg(devChannel), QString());
}

void ValveDevice::takeLine(const SMsg &msg)
{
    if (msg.cmdId == IsOnReply)
        AnsIsOn(msg);
    else if (msg.cmdId == ChangedIsOnEvent)
        EvChangedIsOn(msg);
}

void ValveDevice::AnsIsOn(const SMsg &msg)
{
    // Only a reply about this valve's own channel counts as an answer to the query; an event does
    // not.
    if (showChannel(msg))
        noteAnswer();
}

// Another client may switch the channel; its device node tells everyone.
void ValveDevice::EvChangedIsOn(const SMsg &msg)
{
    showChannel(msg);
}

bool ValveDevice::showChannel(const SMsg &msg)
{
    if (msg.from != devNode)
        return false;
    if (msg.paramList.size() < 2 || msg.paramList.at(0) != devChannel)
        return false;
    // Any value but 1, unreadable text included, counts as off. For a normally-on valve channel 1
    // then means closed and 0 open.
    const bool channelOn = msg.paramList.at(1).toInt(nullptr, 10) == 1;
    const bool open = normallyOn ? !channelOn : channelOn;
    if (open != stat)
        showStat(open);
    else
        report(DeviceChange::On, stat, stat); // a confirmation: the bus hears it, the screen not
    takeConfirmation(channelOn);
    return true;
}

void ValveDevice::takeConfirmation(bool channelOn)
{
    // Compares the channel and not the valve state, as commandedOn does. A report of the opposite
    // state leaves the wait running, while a matching one that comes after the timeout still
    // confirms.
    if (!commandSent || channelOn != commandedOn)
        return;
    awaitingConfirmation = false;
    retryUntilConfirmed = false;
    confirmTimer->stop();
    setConfirmed(true);
}

// The wait has two halves. The first expiry only asks the node for its state; the second marks the
// command unconfirmed. The second half is the remainder, so 5001 ms splits into 2500 and 2501. A
// timed command is then sent again, which starts both halves anew; another command gets one last
// query.
void ValveDevice::confirmTimeStep()
{
    if (!awaitingConfirmation)
        return;
    if (confirmHalfWay) {
        confirmHalfWay = false;
        confirmTimer->start(confirmTimeout() - confirmTimeout() / 2);
    } else {
        setConfirmed(false);
        if (retryUntilConfirmed) {
            sendChannel(commandedOn);
            return;
        }
        awaitingConfirmation = false;
    }
    if (kavix && kavix->isLinked())
        sendStateQueries();
}

// Shows the missing confirmation at once instead of at the timeout. The flags stay, so
// resendToAbsent can still repeat a timed command.
void ValveDevice::nodeAbsent()
{
    if (awaitingConfirmation || retryUntilConfirmed)
        setConfirmed(false);
}

void ValveDevice::resendToAbsent()
{
    if (retryUntilConfirmed)
        sendChannel(commandedOn);
}

void ValveDevice::vOpen(bool f)
{
    if (!f) {
        vClose();
        return;
    }
    vetoed = openVeto();
    if (!vetoed.isEmpty()) {
        logMessage(QStringLiteral("Not opening [%1]: %2").arg(dispName, vetoed));
        actionAllowed = false;
        return;
    }
    QString refusal;
    actionAllowed = interlocksAllow(dispName, condToOpen, true, refusal);
    if (!actionAllowed) {
        emit refused(refusal);
        return;
    }
    bool partnerWasOn = false;
    QList<ValveDevice *> stillOpen;
    // Partners close before this valve sends its command. vClose can be refused by the partner's
    // own interlocks, so isOn is read again afterwards. Partners that did close stay closed even
    // when the opening is given up.
    for (ValveDevice *partner : std::as_const(exclusives)) {
        if (partner->isOn()) {
            partner->vClose();
            partnerWasOn = true;
            if (partner->isOn() && !stillOpen.contains(partner))
                stillOpen << partner;
        }
    }
    // Two gases of one exclusive group must never flow together.
    if (!stillOpen.isEmpty()) {
        for (const ValveDevice *partner : std::as_const(stillOpen))
            logMessage(QStringLiteral("Not opening [%1]: exclusive valve [%2] did not close")
                           .arg(dispName, partner->dispName));
        actionAllowed = false;
        emit triedToOpenExclusiveValves();
        return;
    }
    stopOpenTimer();
    showBlankTimeToOpen();
    restartCloseTimer();
    // A normally-on valve opens by switching its channel off; vClose sends the opposite.
    sendChannel(!normallyOn);
    showStat(true);
    // Also emitted after a successful opening, so the signal tells of a partner that was open and
    // not of a refusal.
    if (partnerWasOn)
        emit triedToOpenExclusiveValves();
}

void ValveDevice::vClose()
{
    QString refusal;
    actionAllowed = interlocksAllow(dispName, condToClose, false, refusal);
    if (!actionAllowed) {
        emit refused(refusal);
        return;
    }
    stopCloseTimer();
    showBlankTimeToClose();
    restartOpenTimer();
    sendChannel(normallyOn);
    showStat(false);
}

bool ValveDevice::stopTimedOpening()
{
    if (!openTimer->isActive())
        return false;
    openTimer->stopCountdown();
    showBlankTimeToOpen();
    return true;
}

void ValveDevice::sendChannel(bool on)
{
    if (!kavix)
        return;
    kavix->send(name, devNode,
                (on ? QStringLiteral("ChOn %1") : QStringLiteral("ChOff %1")).arg(devChannel),
                QString());
    // Compares with the previous command, so this has to run before commandedOn is overwritten. If
    // a timed opening still awaits confirmation, an operator's second opening keeps its retries,
    // while an operator's closing ends them.
    if (commandedOn != on || !awaitingConfirmation)
        retryUntilConfirmed = sendingTimed;
    else
        retryUntilConfirmed = retryUntilConfirmed || sendingTimed;
    commandedOn = on;
    commandSent = true;
    awaitingConfirmation = true;
    confirmHalfWay = true;
    confirmTimer->start(confirmTimeout() / 2);
}

void ValveDevice::timedAction(Timed timed)
{
    OperatorAction action;
    action.text =
        (timed == Timed::Open ? QStringLiteral("Open [%1]") : QStringLiteral("Close [%1]"))
            .arg(dispName);
    action.source = OperatorAction::Timer;
    const ActionResult result = actions()->run(action, [this, timed] {
        carryOutTimed(timed);
        return ActionResult();
    });
    // The runner has not carried out the action in this case, so it is kept until connected0.
    if (result.outcome == ActionResult::Waiting)
        waitForLink(timed);
}

// Not dropped, and not shown done: it is carried out when the link is back.
void ValveDevice::waitForLink(Timed action)
{
    waitingForLink = action;
    const bool opening = action == Timed::Open;
    logMessage(QStringLiteral("Waiting for the link: timed %1 of [%2]")
                   .arg(opening ? QLatin1String("open") : QLatin1String("close"), dispName));
    emit countdown(opening, 0, true);
}

void ValveDevice::carryOutTimed(Timed action)
{
    // sendChannel reads this flag to decide whether to repeat the command until confirmed; the
    // guard clears it however the function ends.
    sendingTimed = true;
    const auto done = qScopeGuard([this] { sendingTimed = false; });
    if (action != Timed::None)
        logMessage((action == Timed::Open ? QStringLiteral("Timer: Open [%1]")
                                          : QStringLiteral("Timer: Close [%1]"))
                       .arg(dispName));
    if (action == Timed::Open) {
        vOpen(true);
        // A refused vOpen returns before it resets the countdown display, so that is done here for
        // both outcomes.
        showBlankTimeToOpen();
    } else if (action == Timed::Close) {
        vClose();
        showBlankTimeToClose();
    }
}

// An idle countdown shows its time, or "---" when the timer is off.
void ValveDevice::showBlankTimeToOpen()
{
    emit countdown(true, timeToOpenOn ? openTimer->interval() : -1, false);
}

void ValveDevice::showBlankTimeToClose()
{
    emit countdown(false, timeToCloseOn ? closeTimer->interval() : -1, false);
}

// "1:30" gives 30 / 60 + 1 = 1.5 and "2.5" stays 2.5. Seconds may exceed 59, so "1:90" is also
// 2.5, and a part that is no number counts as 0.
double ValveDevice::typedMinutes(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return text.toDouble();
    const double minutes = text.left(colon).toDouble();
    const double seconds = text.mid(colon + 1).toDouble();
    return seconds / 60 + minutes;
}
