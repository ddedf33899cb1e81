/*
 * Keeps the panel's state of a flow controller in step with the device behind Kavix. Set points
 * come in as text, and applyTypedSetPoint() rounds them, applies the minimum flow, shows them and
 * sends the result. Lines from the device enter through takeLine() and update mfcPV and mfcSV,
 * which are in the device's own scale; mfcToDisp() and dispToMfc() convert to and from the shown
 * one. A reported set value restarts flowCheckTimer, and chkFlow() judges the flow against it once
 * the timer has run out. setSV is what was commanded, mfcSV what the device reported.
 */
#include "plant/controllerdevice.h"

#include <climits>
#include <cmath>

#include <QCoreApplication>
#include <QStringBuilder>
#include <QTimer>

#include "app/logmessage.h"
#include "config/strictnumber.h"
#include "link/kavix.h"
#include "link/smsg.h"
#include "plant/actionresult.h"
#include "plant/operatoraction.h"
#include "plant/operatoractions.h"

namespace {

// Six significant digits, also for values sent on the wire: 0.5 gives "0.5", 1234567 gives
// "1.23457e+06".
QString general(double value)
{
    return QString::number(value, 'g', 6);
}

QString display(double value)
{
    // The same text as arg(value, 5, 'f', 1), without parsing a format.
    return QString::number(value, 'f', 1).rightJustified(5, QLatin1Char(' '));
}

// Rounds half up; values beyond a 32-bit integer are held at its limits.
int roundedDisplayValue(double typed)
{
    // The cast below cuts toward zero, so 2.5 gives 3 and 2.4 gives 2. The range is checked before
    // it, because casting a double that does not fit an int is undefined.
    const double v = typed + 0.5;
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

ControllerDevice::ControllerDevice(QString name, QString geometry, QString gasText, double cf,
                                   QString dispName, QString devNode, QString devChannel, int diagX,
                                   int diagY, int diagHalfW, int diagHalfH, double minFlowFactorA,
                                   double minFlowFactorB, Kavix *kavix)
    : Device(name, geometry, MFC, gasText, cf, dispName, devNode, devChannel, diagX, diagY,
             diagHalfW, diagHalfH, kavix),
      address(devChannel.isEmpty() ? devNode : devNode + QLatin1Char('.') + devChannel)
{
    minFlow = minFlowFactorA * minFlowFactorB;
    flowCheckTimer = new QTimer(this);
    flowCheckTimer->setInterval(settlingMs);
    flowCheckTimer->setSingleShot(true);
    connect(flowCheckTimer, &QTimer::timeout, this, &ControllerDevice::timeToChkFlow);
    stat = false;
}

QString ControllerDevice::statText() const
{
    return QStringLiteral("M[") % dispName % QLatin1Char(',') % general(mfcSV) % QLatin1Char(',') %
           general(mfcPV) % QLatin1Char(']');
}

void ControllerDevice::takeRoute(Route &route)
{
    // The route's flow is lowered to what its set point became, never raised: a flow of 50 with 40
    // in force becomes 40 and is marked as limited.
    const double shown = applySetPoint(route.value);
    if (route.flow > shown) {
        route.flow = shown;
        route.limited = true;
    }
}

void ControllerDevice::takePurge(double mag)
{
    // The magnification goes first, since updateSetPoint() sends the set value multiplied by it.
    setPurge(mag);
    updateSetPoint();
}

double ControllerDevice::mfcToDisp() const
{
    // Worked out anew at each call from the devices feeding now. With upstream factors 1.0 and 0.5
    // and an own cf of 0.5, the average 0.75 gives 1.5. Nothing feeding, or a zero on either side,
    // gives 1, which leaves values unscaled.
    const QList<Device *> feeding = feedingUpstream();
    double sum = 0;
    for (const Device *n : feeding)
        sum += n->cf;
    const double average = sum / (feeding.isEmpty() ? 1 : feeding.size());
    if (average != 0 && cf != 0)
        return average / cf;
    return 1;
}

double ControllerDevice::fullScale() const
{
    if (maxFlow > 0)
        return maxFlow;
    // A set point past this no longer reaches the device as it was given.
    return static_cast<double>(INT_MAX) * mfcToDisp();
}

// Empty means no objection; a flow equal to the full scale is accepted.
QString ControllerDevice::flowRefusal(double flow) const
{
    const double max = fullScale();
    if (flow > max)
        return QStringLiteral("Er:the flow exceeds the full scale [%1]").arg(general(max));
    return QString();
}

// The inverse of mfcToDisp(): with a factor of 1.5 there, a shown 30 is 20 on the device.
double ControllerDevice::dispToMfc() const
{
    const double factor = 1 / mfcToDisp();
    return factor == 0 ? 1 : factor;
}

// Also called with the value already in force, so that purgeShown() puts it back in place of a
// refused entry. The magnification is used when applyTypedSetPoint() next sends a set value.
void ControllerDevice::setPurge(double mag)
{
    report(DeviceChange::Purge, purgeMag, mag);
    purgeMag = mag;
    emit purgeShown();
}

double ControllerDevice::applySetPoint(QString text)
{
    applyTypedSetPoint(text);
    // Read back instead of converting the argument: the minimum flow may have replaced it, and a
    // negative one leaves the earlier set point in force.
    return setPointInForce.toDouble();
}

void ControllerDevice::showSetPoint(const QString &text)
{
    setPointInForce = text;
    emit setPointShown();
}

void ControllerDevice::connected0()
{
    // Across an outage the controller may have been restarted: what the
    // panel commanded before no longer holds, and learning the valves'
    // state must not command it anew (newFromStat). It shows what it reports.
    setSV = 0;
    // Answers owed on the old link are written off, so an answer arriving before the next poll is
    // taken in full even if it repeats the old value.
    pollAnswersDue = 0;
    const QString system = QStringLiteral("System");
    kavix->send(name, system, QStringLiteral("flgon %1").arg(devNode), QString());
    kavix->send(name, system, QStringLiteral("flgon %1").arg(address), QString());
    sendStateQueries();
}

void ControllerDevice::sendStateQueries()
{
    kavix->send(name, address, QStringLiteral("GetValue"), QString());
    kavix->send(name, address, QStringLiteral("GetSettingValue"), QString());
}

// Runs the text in force through again, so that what is sent uses the present conversion factor
// and purge magnification.
void ControllerDevice::updateSetPoint()
{
    applyTypedSetPoint(setPointInForce);
}

bool ControllerDevice::applyTypedSetPoint(const QString &typed)
{
    const double value = typed.toDouble();
    // A negative flow is not a value any controller can take.
    if (value < 0) {
        // Nothing has changed yet; the signal lets the set point in force be shown again in place
        // of the refused text.
        emit setPointShown();
        emit inputRefused(
            QCoreApplication::translate("aMFC", "%1: a negative set point is not applied")
                .arg(dispName));
        return false;
    }
    QString inForce = typed;
    const int v = roundedDisplayValue(value);
    if (kavix) {
        const QString body = QStringLiteral("NewStat MFC Set Point %1").arg(general(v));
        for (const QString &channel : std::as_const(kavixChannels))
            kavix->sendEvent(channel, body);
    }
    setSV = dispToMfc() * v;
    const double before = appliedSetPoint;
    appliedSetPoint = v;
    // minFlow is in the device's scale. With a minimum of 10, a setSV of 4 becomes 0 and one of 5
    // becomes 10, while 10 itself stays. The applied and shown values are then derived back from
    // setSV, so the panel does not show a flow that was not commanded.
    if (minFlow > 0 && setSV < minFlow) {
        setSV = setSV < minFlow / 2 ? 0 : minFlow;
        appliedSetPoint = setSV * mfcToDisp();
        inForce = display(appliedSetPoint);
    }
    showSetPoint(inForce);
    report(DeviceChange::SetPoint, before, appliedSetPoint);
    // Both factors are rounded before they are multiplied: a magnification of 1.4 counts as 1, and
    // one of 0.4 sends 0.
    sendSetValue(std::round(setSV) * std::round(purgeMag));
    return true;
}

void ControllerDevice::sendSetValue(double value)
{
    if (!kavix)
        return;
    kavix->send(name, address, QStringLiteral("SetRunMode %1").arg(value > 0 ? 1 : 2), QString());
    kavix->send(name, address, QStringLiteral("SetValue %1").arg(general(value)), QString());
}

void ControllerDevice::operatorSetPoint(const QString &typed)
{
    const std::optional<double> number = strictNumber(typed.trimmed());
    // The limit is in the shown scale, like the typed text. A negative number passes here and is
    // turned down by applyTypedSetPoint().
    if (!number || *number > fullScale()) {
        emit setPointShown();
        emit inputRefused(
            !number ? QCoreApplication::translate("aMFC", "%1: bad number [%2], not applied")
                          .arg(dispName, typed)
                    : QCoreApplication::translate(
                          "aMFC", "%1: the flow exceeds the full scale [%2], not applied")
                          .arg(dispName, general(fullScale())));
        return;
    }
    OperatorAction action;
    action.text = QStringLiteral("Set [%1] to %2").arg(dispName, general(typed.toDouble()));
    actions()->run(action, [this, typed] {
        // The operator has been told through inputRefused() already, so the reason stays empty.
        if (!applyTypedSetPoint(typed))
            return ActionResult{ActionResult::Refused, QString(), QString()};
        // The minimum flow may have changed what was typed.
        return ActionResult{
            ActionResult::Done, QString(),
            QStringLiteral("Set [%1] to %2").arg(dispName, general(appliedSetPoint))};
    });
}

void ControllerDevice::takeLine(const SMsg &msg)
{
    // The sender is not checked here; each of the four handlers does that itself, so a new one
    // must do so too.
    switch (msg.cmdId) {
    case GetValueReply:
        AnsGetValue(msg);
        break;
    case GetSettingValueReply:
        AnsGetSettingValue(msg);
        break;
    case ChangedValueEvent:
        noticedNewValue(msg);
        break;
    case ChangedSettingValueEvent:
        noticedNewSettingValue(msg);
        break;
    default:
        break;
    }
}

void ControllerDevice::AnsGetValue(const SMsg &msg)
{
    if (!isFromDevice(msg))
        return;
    // Noted even when the answer carries no value: that the device answered is enough.
    noteAnswer();
    if (!msg.paramList.isEmpty())
        setFloating(SMsg::number(msg.paramList.at(0)));
}

void ControllerDevice::AnsGetSettingValue(const SMsg &msg)
{
    if (!isFromDevice(msg))
        return;
    noteAnswer();
    // The answer to a poll that changes nothing is only a sign of life: as a
    // set value reported anew it would restart the settling wait and judge
    // the flow afresh at every poll.
    const bool toPoll = pollAnswersDue > 0;
    if (toPoll)
        --pollAnswersDue;
    // The shown text is compared as well, because a change upstream alters the factor: a device
    // value of 20 may have been shown as 30.0 and now be 20.0, and that has to be shown anew.
    if (toPoll && !msg.paramList.isEmpty() && SMsg::number(msg.paramList.at(0)) == mfcSV &&
        shownSetValueText == display(mfcSV * mfcToDisp()))
        return;
    newSettingValue(msg);
}

// Five polls without an answer leave two answers due, not five, so later answers are soon taken in
// full again.
void ControllerDevice::polled()
{
    // Answers lost with a link or a silent device are not waited for forever.
    pollAnswersDue = qMin(pollAnswersDue + 1, 2);
}

void ControllerDevice::noticedNewValue(const SMsg &msg)
{
    if (!isFromDevice(msg) || msg.paramList.isEmpty())
        return;
    // Showing and logging the flow opens and closes no valve: one factor serves both.
    const double toDisp = mfcToDisp();
    showFlow(SMsg::number(msg.paramList.at(0)), toDisp);
    if (!kavix || kavixChannels.isEmpty())
        return;
    // showFlow() has just set mfcPV, so the channels get the new flow, in the shown scale but
    // without the rounding to one decimal.
    const QString body = QStringLiteral("_ChangedValue ") + general(mfcPV * toDisp);
    for (const QString &channel : std::as_const(kavixChannels))
        kavix->sendEvent(channel, body);
}

void ControllerDevice::noticedNewSettingValue(const SMsg &msg)
{
    if (isFromDevice(msg))
        newSettingValue(msg);
}

void ControllerDevice::newSettingValue(const SMsg &msg)
{
    if (msg.paramList.isEmpty())
        return;
    setNowSetPoint(SMsg::number(msg.paramList.at(0)));
    // On or off follows the reported set value, not the flow. stat is set before newStat() goes
    // out, so its receivers find the new state.
    const bool on = mfcSV != 0;
    if (on != stat) {
        stat = on;
        report(DeviceChange::On, !on, on);
        emit newStat();
    }
}

void ControllerDevice::newFromStat()
{
    // Commands the set point again, since the conversion factor may have changed. A setSV of 0, as
    // connected0() leaves it, keeps this from sending anything until a set point is applied.
    if (setSV > 0 && !holdingSetPoint)
        updateSetPoint();
}

void ControllerDevice::operatorPurge(const QString &typed)
{
    const std::optional<double> number = strictNumber(typed.trimmed());
    if (!number) {
        setPurge(purgeMag);
        emit inputRefused(QCoreApplication::translate("aMFC", "%1: bad number [%2], not applied")
                              .arg(dispName, typed));
        return;
    }
    const double mag = *number;
    if (mag < 0) {
        setPurge(purgeMag);
        emit inputRefused(
            QCoreApplication::translate("aMFC", "%1: a negative purge magnification is not applied")
                .arg(dispName));
        return;
    }
    // Enter on an unchanged field is no action of the operator.
    if (mag == purgeMag) {
        setPurge(mag);
        return;
    }
    OperatorAction action;
    action.text = QStringLiteral("Purge magnification of [%1] to %2").arg(dispName, general(mag));
    const ActionResult result = actions()->run(action, [this, mag] {
        setPurge(mag);
        return ActionResult();
    });
    // Shows again what takes effect, since nothing changes without a link.
    if (!result.done())
        setPurge(purgeMag);
}

void ControllerDevice::setFloating(double val)
{
    showFlow(val, mfcToDisp());
}

void ControllerDevice::showFlow(double val, double toDisp)
{
    const double before = mfcPV;
    mfcPV = val;
    shownFlowText = display(val * toDisp);
    // Read back from the rounded text, so the number agrees with what is displayed: 12.34 with a
    // factor of 1 becomes " 12.3" and then 12.3. The padding is trimmed because number() reads
    // only unpadded text without Qt's conversion.
    shownFlow = SMsg::number(QStringView(shownFlowText).trimmed());
    report(DeviceChange::Flow, before, val, shownFlow);
    emit newValue();
    chkFlow();
}

void ControllerDevice::setNowSetPoint(double val)
{
    const double before = mfcSV;
    mfcSV = val;
    shownSetValueText = display(val * mfcToDisp());
    report(DeviceChange::SetValue, before, val, shownSetValueText.toDouble());
    emit newValue();
    // Settling forgets the verdict; the plant hears of it, the wire does not.
    if (!flowNormal)
        report(DeviceChange::FlowNormal, false, true);
    flowNormal = true;
    flowCheckSuspended = true;
    // Starting a running timer begins its interval anew, so set values arriving less than
    // settlingMs apart hold the check off until the last one has had its full wait.
    flowCheckTimer->start();
}

void ControllerDevice::timeToChkFlow()
{
    // Lifted first, since chkFlow() returns at once while it is set.
    flowCheckSuspended = false;
    chkFlow();
}

void ControllerDevice::chkFlow()
{
    if (flowCheckSuspended)
        return;
    // While on, the deviation is relative to the set value: at 50, a flow of 54 is off by 0.08 and
    // normal, while 55 is off by 0.1 and abnormal, the limit itself being excluded.
    const double deviation = stat ? (mfcPV - mfcSV) / mfcSV : mfcSV;
    const double limit = stat ? 0.1 : 1.0;
    // A deviation that is not a number fails the comparison: abnormal.
    const bool normal = limit > std::fabs(deviation);
    // Must come before the early return: setNowSetPoint() may have reset flowNormal, so a flow
    // that is right again looks unchanged although an alarm still stands.
    alarmOnFlow(normal, normal != flowNormal);
    if (normal == flowNormal)
        return;
    if (kavix)
        kavix->sendEvent(name, QStringLiteral("%1 %2 %3")
                                   .arg(normal ? QStringLiteral("_FlowIsNormal")
                                               : QStringLiteral("_FlowIsAbnormal"),
                                        general(mfcSV), general(mfcPV)));
    flowNormal = normal;
    report(DeviceChange::FlowNormal, !normal, normal);
}

void ControllerDevice::alarmOnFlow(bool normal, bool published)
{
    // After a new set value has settled, a flow that is still abnormal counts as a fresh verdict,
    // so flowAbnormal() is emitted again with the new numbers although flowAlarmed is already set.
    if (!normal && published) {
        flowAlarmed = true;
        // The signal carries the shown scale, whereas the event sent by chkFlow() has the device's
        // own.
        const double toDisp = mfcToDisp();
        emit flowAbnormal(mfcSV * toDisp, mfcPV * toDisp);
    } else if (normal && flowAlarmed) {
        // Also when settling forgot the published verdict and the flow came
        // right again without a word on the wire.
        flowAlarmed = false;
        emit flowNormalAgain();
    }
}
