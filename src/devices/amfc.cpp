#include "devices/amfc.h"

#include <climits>
#include <cmath>

#include <QMessageBox>
#include <QStringBuilder>
#include <QTimer>

#include "app/logmessage.h"
#include "link/kavix.h"
#include "plant/operatoractions.h"

namespace {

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

aMFC::aMFC(QString name, QString geometry, QString gasText, double cf, QString dispName,
           QString devNode, QString devChannel, int diagX, int diagY, int diagHalfW, int diagHalfH,
           double minFlowFactorA, double minFlowFactorB, Kavix *kavix)
    : aNode(name, geometry, MFC, gasText, cf, dispName, devNode, devChannel, diagX, diagY,
            diagHalfW, diagHalfH, kavix),
      address(devChannel.isEmpty() ? devNode : devNode + QLatin1Char('.') + devChannel)
{
    setupUi(this);
    minFlow = minFlowFactorA * minFlowFactorB;
    flowNormal = true;
    flowCheckSuspended = false;

    flowCheckTimer = new QTimer;
    flowCheckTimer->setInterval(settlingMs);
    flowCheckTimer->setSingleShot(true);
    connect(flowCheckTimer, &QTimer::timeout, this, &aMFC::timeToChkFlow);

    stat = false;
    setSV = 0;
    mfcSV = 0;
    mfcPV = 0;
    purgeMag = 1.0;
    Purge->setText(QStringLiteral("1"));

    infoBox = new QMessageBox;
    infoBox->setWindowTitle(tr("Info: %1").arg(dispName.trimmed().isEmpty() ? name : dispName));
    DispName->setText(dispName);

    if (kavix) {
        connect(kavix, &Kavix::AnsGetValue, this, &aMFC::AnsGetValue);
        connect(kavix, &Kavix::AnsGetSettingValue, this, &aMFC::AnsGetSettingValue);
        connect(kavix, &Kavix::EvChangedValue, this, &aMFC::noticedNewValue);
        connect(kavix, &Kavix::EvChangedSettingValue, this, &aMFC::noticedNewSettingValue);
    }
    connect(UpdateSetPoint, &QPushButton::clicked, this, &aMFC::operatorSetPoint);
    connect(NewSetPoint, &QLineEdit::returnPressed, this, &aMFC::operatorSetPoint);
    connect(InfoB, &QPushButton::clicked, this, &aMFC::showInfo);
    connect(Purge, &QLineEdit::editingFinished, this, &aMFC::newPurge);
    shownFlowText = Floating->text();
    shownFlow = shownFlowText.toDouble();
    changeStatDisp();
}

aMFC::~aMFC()
{
    delete infoBox;
    delete flowCheckTimer;
}

QString aMFC::statText() const
{
    return QStringLiteral("M[") % dispName % QLatin1Char(',') % general(mfcSV) % QLatin1Char(',') %
           general(mfcPV) % QLatin1Char(']');
}

double aMFC::mfcToDisp() const
{
    const QList<aNode *> feeding = feedingUpstream();
    double sum = 0;
    for (const aNode *n : feeding)
        sum += n->cf;
    const double average = sum / (feeding.isEmpty() ? 1 : feeding.size());
    if (average != 0 && cf != 0)
        return average / cf;
    return 1;
}

double aMFC::dispToMfc() const
{
    const double factor = 1 / mfcToDisp();
    return factor == 0 ? 1 : factor;
}

void aMFC::setPurge(double mag)
{
    report(DeviceChange::Purge, purgeMag, mag);
    purgeMag = mag;
    Purge->setText(general(mag));
}

double aMFC::applySetPoint(QString text)
{
    NewSetPoint->setText(text);
    updateSetPoint();
    return NewSetPoint->text().toDouble();
}

bool aMFC::hasInfoFrame() const
{
    return !InfoFrame->isHidden();
}

void aMFC::hideInfoFrame()
{
    InfoFrame->hide();
}

void aMFC::connected0()
{
    // Across an outage the controller may have been restarted: what the
    // panel commanded before no longer holds, and learning the valves'
    // state must not command it anew (newFromStat). It shows what it reports.
    setSV = 0;
    pollAnswersDue = 0;
    const QString address = deviceAddress();
    const QString system = QStringLiteral("System");
    kavix->send(name, system, QStringLiteral("flgon %1").arg(devNode), QString());
    kavix->send(name, system, QStringLiteral("flgon %1").arg(address), QString());
    sendStateQueries();
}

void aMFC::sendStateQueries()
{
    const QString address = deviceAddress();
    kavix->send(name, address, QStringLiteral("GetValue"), QString());
    kavix->send(name, address, QStringLiteral("GetSettingValue"), QString());
}

void aMFC::updateSetPoint()
{
    applyTypedSetPoint();
}

bool aMFC::applyTypedSetPoint()
{
    const double typed = NewSetPoint->text().toDouble();
    // A negative flow is not a value any controller can take.
    if (typed < 0) {
        NewSetPoint->setText(setPointInForce);
        emit inputRefused(tr("%1: a negative set point is not applied").arg(dispName));
        return false;
    }
    const int v = roundedDisplayValue(typed);
    if (kavix) {
        const QString body = QStringLiteral("NewStat MFC Set Point %1").arg(general(v));
        for (const QString &channel : std::as_const(kavixChannels))
            kavix->sendEvent(channel, body);
    }
    setSV = dispToMfc() * v;
    const double before = appliedSetPoint;
    appliedSetPoint = v;
    if (minFlow > 0 && setSV < minFlow) {
        setSV = setSV < minFlow / 2 ? 0 : minFlow;
        appliedSetPoint = setSV * mfcToDisp();
        NewSetPoint->setText(display(appliedSetPoint));
    }
    setPointInForce = NewSetPoint->text();
    report(DeviceChange::SetPoint, before, appliedSetPoint);
    const double r = std::round(setSV) * std::round(purgeMag);
    if (!kavix)
        return true;
    const QString address = deviceAddress();
    kavix->send(name, address, QStringLiteral("SetRunMode %1").arg(r > 0 ? 1 : 2), QString());
    kavix->send(name, address, QStringLiteral("SetValue %1").arg(general(r)), QString());
    return true;
}

void aMFC::operatorSetPoint()
{
    OperatorAction action;
    action.text =
        QStringLiteral("Set [%1] to %2").arg(dispName, general(NewSetPoint->text().toDouble()));
    actions()->run(action, [this] {
        if (!applyTypedSetPoint())
            return ActionResult{ActionResult::Refused, QString(), QString()};
        // The minimum flow may have changed what was typed.
        return ActionResult{
            ActionResult::Done, QString(),
            QStringLiteral("Set [%1] to %2").arg(dispName, general(appliedSetPoint))};
    });
}

void aMFC::AnsGetValue(const SMsg &msg)
{
    if (!isFromDevice(msg))
        return;
    noteAnswer();
    if (!msg.paramList.isEmpty())
        setFloating(msg.paramList.at(0).toDouble());
}

void aMFC::AnsGetSettingValue(const SMsg &msg)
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
    if (toPoll && !msg.paramList.isEmpty() && msg.paramList.at(0).toDouble() == mfcSV &&
        NowSetPoint->text() == display(mfcSV * mfcToDisp()))
        return;
    newSettingValue(msg);
}

void aMFC::polled()
{
    // Answers lost with a link or a silent device are not waited for forever.
    pollAnswersDue = qMin(pollAnswersDue + 1, 2);
}

void aMFC::noticedNewValue(const SMsg &msg)
{
    if (!isFromDevice(msg) || msg.paramList.isEmpty())
        return;
    // Showing and logging the flow opens and closes no valve: one factor serves both.
    const double toDisp = mfcToDisp();
    showFlow(msg.paramList.at(0).toDouble(), toDisp);
    if (!kavix || kavixChannels.isEmpty())
        return;
    const QString body = QStringLiteral("_ChangedValue ") + general(mfcPV * toDisp);
    for (const QString &channel : std::as_const(kavixChannels))
        kavix->sendEvent(channel, body);
}

void aMFC::noticedNewSettingValue(const SMsg &msg)
{
    if (isFromDevice(msg))
        newSettingValue(msg);
}

void aMFC::changeStatDisp()
{
    const int state = Style::stateOf(stat);
    OCStat->setText(style.stateText(state));
    // Setting the same sheet again would parse it and restyle for nothing.
    if (OCStat->styleSheet() != style.stateSheet(state))
        OCStat->setStyleSheet(style.stateSheet(state));
}

void aMFC::newSettingValue(const SMsg &msg)
{
    if (msg.paramList.isEmpty())
        return;
    setNowSetPoint(msg.paramList.at(0).toDouble());
    const bool on = mfcSV != 0;
    if (on != stat) {
        stat = on;
        report(DeviceChange::On, !on, on);
        emit newStat();
        changeStatDisp();
    }
}

void aMFC::newFromStat()
{
    if (setSV > 0)
        updateSetPoint();
}

void aMFC::showInfo()
{
    QString gases = tr("My Cf = %1, Cf of Gases =").arg(general(cf));
    for (const aNode *n : feedingUpstream())
        gases += QStringLiteral(" %1(%2)").arg(general(n->cf), n->dispName);
    const QStringList lines{tr("Setting SV = %1, MFC_SV = %2, MFC_PV = %3")
                                .arg(general(setSV), general(mfcSV), general(mfcPV)),
                            tr("MFC to Disp Factor = %1, Disp to MFC Factor = %2")
                                .arg(general(mfcToDisp()), general(dispToMfc())),
                            gases};
    infoBox->setText(lines.join(QLatin1Char('\n')));
    infoBox->show();
}

void aMFC::newPurge()
{
    const double mag = Purge->text().toDouble();
    if (mag < 0) {
        setPurge(purgeMag);
        emit inputRefused(tr("%1: a negative purge magnification is not applied").arg(dispName));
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

void aMFC::setFloating(double val)
{
    showFlow(val, mfcToDisp());
}

void aMFC::showFlow(double val, double toDisp)
{
    const double before = mfcPV;
    mfcPV = val;
    shownFlowText = display(val * toDisp);
    shownFlow = shownFlowText.toDouble();
    report(DeviceChange::Flow, before, val, shownFlow);
    // A burst of reports paints the field once, after the burst.
    if (!flowFieldDirty) {
        flowFieldDirty = true;
        QMetaObject::invokeMethod(this, &aMFC::showShownFlow, Qt::QueuedConnection);
    }
    emit newValue();
    chkFlow();
}

void aMFC::showShownFlow()
{
    flowFieldDirty = false;
    Floating->setText(shownFlowText);
}

void aMFC::setNowSetPoint(double val)
{
    const double before = mfcSV;
    mfcSV = val;
    const QString shown = display(val * mfcToDisp());
    NowSetPoint->setText(shown);
    report(DeviceChange::SetValue, before, val, shown.toDouble());
    emit newValue();
    // Settling forgets the verdict; the plant hears of it, the wire does not.
    if (!flowNormal)
        report(DeviceChange::FlowNormal, false, true);
    flowNormal = true;
    flowCheckSuspended = true;
    flowCheckTimer->start();
}

void aMFC::timeToChkFlow()
{
    flowCheckSuspended = false;
    chkFlow();
}

void aMFC::chkFlow()
{
    if (flowCheckSuspended)
        return;
    const double deviation = stat ? (mfcPV - mfcSV) / mfcSV : mfcSV;
    const double limit = stat ? 0.1 : 1.0;
    // A deviation that is not a number fails the comparison: abnormal.
    const bool normal = limit > std::fabs(deviation);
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

void aMFC::alarmOnFlow(bool normal, bool published)
{
    if (!normal && published) {
        flowAlarmed = true;
        const double toDisp = mfcToDisp();
        emit flowAbnormal(mfcSV * toDisp, mfcPV * toDisp);
    } else if (normal && flowAlarmed) {
        // Also when settling forgot the published verdict and the flow came
        // right again without a word on the wire.
        flowAlarmed = false;
        emit flowNormalAgain();
    }
}
