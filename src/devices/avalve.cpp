#include "devices/avalve.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include "plant/valvedevice.h"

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

aValve::aValve(ValveDevice *device) : aNode(device), shownValve(device)
{
    setupUi(this);
    L1->setText(device->gasText);
    L2->setText(device->lineName);
    DispTimeToOpen->hide();
    DispTimeToClose->hide();
    fitCountdownFields();
    connect(B, &QPushButton::clicked, device, [device] { device->operate(OperatorAction::Panel); });
    connect(DispTimeToOpen, &QLineEdit::editingFinished, this, &aValve::newTimeToOpen);
    connect(DispTimeToClose, &QLineEdit::editingFinished, this, &aValve::newTimeToClose);
    connect(device, &Device::newStat, this, &aValve::showStat);
    connect(device, &ValveDevice::countdown, this, &aValve::showCountdown);
    connect(device, &ValveDevice::refused, this, &aValve::showRefusal);
    showStat();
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

void aValve::showTimeToOpenField()
{
    DispTimeToOpen->show();
}

void aValve::showTimeToCloseField()
{
    DispTimeToClose->show();
}

void aValve::showStat()
{
    const int state = Style::stateOf(shownValve->stat);
    B->setText(style.stateText(state));
    setSheet(B, style.stateSheet(state));
}

void aValve::showRefusal(const QString &refusal)
{
    // Not exec(): a box that blocks here would stop the server link while a
    // received line is being handled.
    if (!refusalBox) {
        refusalBox = new QMessageBox(QMessageBox::Warning, tr("Can't open the Valve"), refusal,
                                     QMessageBox::Ok, this);
        refusalBox->setAttribute(Qt::WA_DeleteOnClose);
        // A client's request may cause it: nothing may stand between the operator and Stop All.
        refusalBox->setWindowModality(Qt::NonModal);
    } else {
        refusalBox->setText(refusal);
    }
    refusalBox->show();
}

QString aValve::countdownText(int remain_msec)
{
    const int minutes = remain_msec / 60000;
    const int seconds = remain_msec / 1000 - 60 * minutes;
    return tr("%1:%2").arg(QString::number(minutes), QString::asprintf("%02d", seconds));
}

void aValve::showCountdown(bool opening, int ms, bool running)
{
    QLineEdit *field = opening ? DispTimeToOpen : DispTimeToClose;
    field->setText(!running && ms < 0 ? QStringLiteral("---") : countdownText(ms));
    setSheet(field, QLatin1String(running ? runningSheet : idleSheet));
}

void aValve::newTimeToOpen()
{
    shownValve->setTimeToOpen(ValveDevice::typedMinutes(DispTimeToOpen->text()));
}

void aValve::newTimeToClose()
{
    shownValve->setTimeToClose(ValveDevice::typedMinutes(DispTimeToClose->text()));
}
