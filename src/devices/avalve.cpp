#include "devices/avalve.h"

#include <utility>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStringBuilder>

#include "app/logmessage.h"
#include "devices/interlocks.h"
#include "devices/ticktimer.h"
#include "link/kavix.h"
#include "plant/operatoractions.h"

namespace {

const char runningSheet[] = "background-color: rgb(250, 250, 241);";
const char idleSheet[] = "background-color: rgb(241, 241, 241);";

// Setting a style sheet parses it and restyles the widget even when it is
// the one already set.
void setSheet(QWidget *widget, const QString &sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

} // namespace

aValve::aValve(QString name, QString geometry, QString gasText, double cf, QString lineName,
               QString devNode, QString devChannel, int diagX, int diagY, int diagHalfW,
               int diagHalfH, Kavix *kavix, QString normallyOnText)
    : aNode(name, geometry, Valve, gasText, cf, gasText + QLatin1Char(' ') + lineName, devNode,
            devChannel, diagX, diagY, diagHalfW, diagHalfH, kavix)
{
    setupUi(this);
    normallyOn = normallyOnText.toUpper() == QLatin1String("N_ON");
    L1->setText(gasText);
    L2->setText(lineName);
    DispTimeToOpen->hide();
    DispTimeToClose->hide();
    fitCountdownFields();
    if (kavix) {
        connect(kavix, &Kavix::AnsIsOn, this, &aValve::AnsIsOn);
        connect(kavix, &Kavix::EvChangedIsOn, this, &aValve::EvChangedIsOn);
    }
    connect(B, &QPushButton::clicked, this, &aValve::openClose);
    connect(this, &aNode::timeToOpen, this, &aValve::actionTimeToOpen);
    connect(this, &aNode::timeToClose, this, &aValve::actionTimeToClose);
    connect(this, &aNode::timeToOpenTick, this, &aValve::tickTimeToOpen);
    connect(this, &aNode::timeToCloseTick, this, &aValve::tickTimeToClose);
    connect(DispTimeToOpen, &QLineEdit::editingFinished, this, &aValve::newTimeToOpen);
    connect(DispTimeToClose, &QLineEdit::editingFinished, this, &aValve::newTimeToClose);
    stat = normallyOn;
    showStat(stat);
}

// A countdown field is as wide as its longest text, not as a line edit's
// default, which would widen the panel of every timed valve.
void aValve::fitCountdownFields()
{
    for (QLineEdit *field : {DispTimeToOpen, DispTimeToClose}) {
        QStyleOptionFrame option;
        option.initFrom(field);
        const QSize text(field->fontMetrics().horizontalAdvance(QStringLiteral("000:00")) + 8,
                         field->sizeHint().height());
        field->setMinimumWidth(
            field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, field).width());
        field->setSizePolicy(QSizePolicy::Ignored, field->sizePolicy().verticalPolicy());
    }
}

void aValve::toggle()
{
    operate(OperatorAction::Diagram);
}

QString aValve::statText() const
{
    // "V[%1,%3]" filled with the name and the state, without a format pass.
    return QStringLiteral("V[") % dispName % QLatin1Char(',') %
           (stat ? QLatin1String("Open") : QLatin1String("Close")) % QLatin1Char(']');
}

void aValve::showTimeToOpenField()
{
    DispTimeToOpen->show();
}

void aValve::showTimeToCloseField()
{
    DispTimeToClose->show();
}

void aValve::openClose()
{
    operate(OperatorAction::Panel);
}

ActionResult aValve::operate(OperatorAction::Source source)
{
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
                   : ActionResult{ActionResult::Refused, tr("Can't open the Valve"), QString()};
    });
}

void aValve::showStat(bool f)
{
    if (kavix) {
        const QString body = QStringLiteral("NewStat Valve %1").arg(f ? 1 : 0);
        for (const QString &channel : std::as_const(kavixChannels))
            kavix->sendEvent(channel, body);
    }
    const bool before = stat;
    stat = f;
    report(DeviceChange::On, before, f);
    emit newStat();
    const int state = Style::stateOf(f);
    B->setText(style.stateText(state));
    setSheet(B, style.stateSheet(state));
}

void aValve::connected0()
{
    kavix->send(name, QStringLiteral("System"), QStringLiteral("flgon %1").arg(devNode), QString());
    // Before the query, so that its answer shows the result.
    carryOutTimed(std::exchange(waitingForLink, Timed::None));
    sendStateQueries();
}

void aValve::sendStateQueries()
{
    kavix->send(name, devNode, QStringLiteral("IsOn %1").arg(devChannel), QString());
}

void aValve::AnsIsOn(const SMsg &msg)
{
    if (showChannel(msg))
        noteAnswer();
}

// Another client may switch the channel; its device node tells everyone.
void aValve::EvChangedIsOn(const SMsg &msg)
{
    showChannel(msg);
}

bool aValve::showChannel(const SMsg &msg)
{
    if (msg.from != devNode)
        return false;
    if (msg.paramList.size() < 2 || msg.paramList.at(0) != devChannel)
        return false;
    const bool channelOn = msg.paramList.at(1).toInt(nullptr, 10) == 1;
    const bool open = normallyOn ? !channelOn : channelOn;
    if (open != stat)
        showStat(open);
    return true;
}

void aValve::vOpen(bool f)
{
    if (!f) {
        vClose();
        return;
    }
    QString refusal;
    actionAllowed = interlocksAllow(dispName, condToOpen, true, refusal);
    if (!actionAllowed) {
        showRefusal(refusal);
        return;
    }
    bool partnerWasOn = false;
    QList<aValve *> stillOpen;
    for (aValve *partner : std::as_const(exclusives)) {
        if (partner->isOn()) {
            partner->vClose();
            partnerWasOn = true;
            if (partner->isOn() && !stillOpen.contains(partner))
                stillOpen << partner;
        }
    }
    // Two gases of one exclusive group must never flow together.
    if (!stillOpen.isEmpty()) {
        for (const aValve *partner : std::as_const(stillOpen))
            logMessage(QStringLiteral("Not opening [%1]: exclusive valve [%2] did not close")
                           .arg(dispName, partner->dispName));
        actionAllowed = false;
        emit triedToOpenExclusiveValves();
        return;
    }
    stopOpenTimer();
    showBlankTimeToOpen();
    restartCloseTimer();
    sendChannel(!normallyOn);
    showStat(true);
    if (partnerWasOn)
        emit triedToOpenExclusiveValves();
}

void aValve::vClose()
{
    QString refusal;
    actionAllowed = interlocksAllow(dispName, condToClose, false, refusal);
    if (!actionAllowed) {
        showRefusal(refusal);
        return;
    }
    stopCloseTimer();
    showBlankTimeToClose();
    restartOpenTimer();
    sendChannel(normallyOn);
    showStat(false);
}

bool aValve::stopTimedOpening()
{
    if (!openTimer->isActive())
        return false;
    openTimer->stopCountdown();
    showBlankTimeToOpen();
    return true;
}

void aValve::sendChannel(bool on)
{
    if (kavix)
        kavix->send(name, devNode,
                    (on ? QStringLiteral("ChOn %1") : QStringLiteral("ChOff %1")).arg(devChannel),
                    QString());
}

void aValve::showRefusal(const QString &refusal)
{
    // Not exec(): a box that blocks here would stop the server link while a
    // received line is being handled.
    if (!refusalBox) {
        refusalBox = new QMessageBox(QMessageBox::Warning, tr("Can't open the Valve"), refusal,
                                     QMessageBox::Ok, this);
        refusalBox->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        refusalBox->setText(refusal);
    }
    refusalBox->open();
}

void aValve::actionTimeToOpen()
{
    timedAction(Timed::Open);
}

void aValve::actionTimeToClose()
{
    timedAction(Timed::Close);
}

void aValve::timedAction(Timed timed)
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
    if (result.outcome == ActionResult::Waiting)
        waitForLink(timed);
}

// Not dropped, and not shown done: it is carried out when the link is back.
void aValve::waitForLink(Timed action)
{
    waitingForLink = action;
    const bool opening = action == Timed::Open;
    logMessage(QStringLiteral("Waiting for the link: timed %1 of [%2]")
                   .arg(opening ? QLatin1String("open") : QLatin1String("close"), dispName));
    showCountdown(opening ? DispTimeToOpen : DispTimeToClose, 0);
}

void aValve::carryOutTimed(Timed action)
{
    if (action == Timed::Open) {
        vOpen(true);
        showBlankTimeToOpen();
    } else if (action == Timed::Close) {
        vClose();
        showBlankTimeToClose();
    }
}

QString aValve::countdownText(int remain_msec)
{
    const int minutes = remain_msec / 60000;
    const int seconds = remain_msec / 1000 - 60 * minutes;
    return tr("%1:%2").arg(QString::number(minutes), QString::asprintf("%02d", seconds));
}

void aValve::showCountdown(QLineEdit *field, int remain_msec)
{
    field->setText(countdownText(remain_msec));
    setSheet(field, QLatin1String(runningSheet));
}

void aValve::showBlankCountdown(QLineEdit *field, int interval)
{
    field->setText(countdownText(interval));
    setSheet(field, QLatin1String(idleSheet));
}

void aValve::tickTimeToOpen(int remain_msec)
{
    showCountdown(DispTimeToOpen, remain_msec);
}

void aValve::tickTimeToClose(int remain_msec)
{
    showCountdown(DispTimeToClose, remain_msec);
}

void aValve::showBlankTimeToOpen()
{
    showBlankCountdown(DispTimeToOpen, openTimer->interval());
}

void aValve::showBlankTimeToClose()
{
    showBlankCountdown(DispTimeToClose, closeTimer->interval());
}

double aValve::typedMinutes(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return text.toDouble();
    const double minutes = text.left(colon).toDouble();
    const double seconds = text.mid(colon + 1).toDouble();
    return seconds / 60 + minutes;
}

void aValve::newTimeToOpen()
{
    setTimeToOpen(typedMinutes(DispTimeToOpen->text()));
}

void aValve::newTimeToClose()
{
    setTimeToClose(typedMinutes(DispTimeToClose->text()));
}
