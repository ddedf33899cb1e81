/*
 * Adds ramp, running total and dose fields to the panel of one flow controller and ties them to
 * the controls shared by the whole plant. A set point typed in the panel comes in through the ramp
 * handler, which either deals with it or hands it back. The total and dose displays are redrawn
 * when the shared objects signal a change for this controller, not by the button handlers
 * themselves. Input that cannot be used is reported through the refused signal.
 */
#include "window/controllerprocedurefields.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "devices/amfc.h"
#include "plant/controllerdevice.h"
#include "procedures/dosecontrol.h"
#include "procedures/planttotals.h"
#include "procedures/rampcontrol.h"

namespace {

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

// A number of 0 or more as typed, or -1.
double typedAmount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && value >= 0 ? value : -1;
}

} // namespace

ControllerProcedureFields::ControllerProcedureFields(aMFC *panel, int controller,
                                                     RampControl *ramps, DoseControl *doses,
                                                     PlantTotals *totals)
    : QObject(panel), panel(panel), controller(controller), ramps(ramps), doses(doses),
      totals(totals), rampSeconds(new QLineEdit(panel)), total(new QLineEdit(panel)),
      reset(new QPushButton(tr("Reset"), panel)), doseAmount(new QLineEdit(panel)),
      doseFlow(new QLineEdit(panel)), dose(new QPushButton(tr("Dose"), panel)),
      doseProgress(new QProgressBar(panel))
{
    if (auto *grid = panel->findChild<QGridLayout *>(QStringLiteral("gridLayout_3")))
        addRows(grid);
    rampSeconds->setObjectName(QStringLiteral("RampSeconds"));
    rampSeconds->setToolTip(tr("Set moves the set point there linearly over this many "
                               "seconds; 0 or empty sets it at once"));
    total->setToolTip(tr("What the controller has flowed since the last Reset, all gases"));
    reset->setToolTip(tr("Starts the running total again from 0 (the day's totals go on)"));
    doseAmount->setToolTip(tr("The amount to dose, in the totals' unit"));
    doseFlow->setToolTip(tr("The flow to dose at, in the display unit"));
    dose->setToolTip(tr("Opens the valves that lead the controller's gas to it, flows until "
                        "the amount is reached, then sets 0 and closes them; while it doses, "
                        "stops it"));
    total->setReadOnly(true);
    total->setObjectName(QStringLiteral("Total"));
    reset->setObjectName(QStringLiteral("ResetTotal"));
    doseAmount->setObjectName(QStringLiteral("DoseAmount"));
    doseFlow->setObjectName(QStringLiteral("DoseFlow"));
    dose->setObjectName(QStringLiteral("Dose"));
    doseProgress->setTextVisible(true);
    panel->setRampHandler([this](const QString &typed) { return rampTo(typed); });
    connect(reset, &QPushButton::clicked, this,
            [this] { this->totals->reset(this->controller, OperatorAction::Panel); });
    connect(dose, &QPushButton::clicked, this, &ControllerProcedureFields::startDose);
    // The signal carries the number of the controller that changed, and changes of the others are
    // passed over. The constructor's parameter hides the member, hence this->controller.
    connect(totals, &PlantTotals::changed, this, [this](int c) {
        if (c == this->controller)
            showTotal();
    });
    connect(doses, &DoseControl::doseChanged, this, [this](int c) {
        if (c == this->controller)
            showDose();
    });
    showTotal();
    showDose();
}

void ControllerProcedureFields::addRows(QGridLayout *grid)
{
    // The new rows go below those the grid has: with a rowCount of 4, the ramp is in row 4 and the
    // dose button with its bar in row 9.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(tr("Ramp (s)"), panel), row, 0, 1, 2);
    grid->addWidget(rampSeconds, row, 2);
    grid->addWidget(new QLabel(tr("Total (%1)").arg(totals->unit()), panel), row + 1, 0, 1, 2);
    grid->addWidget(total, row + 1, 2);
    grid->addWidget(reset, row + 2, 0);
    grid->addWidget(new QLabel(tr("Dose (%1)").arg(totals->unit()), panel), row + 3, 0, 1, 2);
    grid->addWidget(doseAmount, row + 3, 2);
    grid->addWidget(new QLabel(tr("at flow"), panel), row + 4, 0, 1, 2);
    grid->addWidget(doseFlow, row + 4, 2);
    grid->addWidget(dose, row + 5, 0);
    grid->addWidget(doseProgress, row + 5, 1, 1, 2);
    // Each widget up to the window caches its size: it learns that it grew.
    for (QWidget *w = grid->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        w->updateGeometry();
}

// True means the set point has been dealt with here, by a ramp or a refusal; false leaves it to
// the panel to set at once. A time of 0 or none gives false, "abc" is refused, and 30 starts a
// ramp of 30 seconds if the set point reads as 0 or more.
bool ControllerProcedureFields::rampTo(const QString &typed)
{
    const double seconds = typedAmount(rampSeconds->text());
    // Empty text reads as -1 just like bad text, so it is tested by itself before a negative time
    // counts as an error.
    if (rampSeconds->text().trimmed().isEmpty() || seconds == 0)
        return false;
    const double to = typedAmount(typed);
    if (seconds < 0 || to < 0) {
        emit refused(tr("%1: the ramp needs a set point and a time of 0 or more")
                         .arg(panel->controller()->dispName));
        return true;
    }
    ramps->start(controller, to, seconds, OperatorAction::Panel);
    return true;
}

void ControllerProcedureFields::startDose()
{
    if (doses->isDosing(controller)) {
        doses->cutShort(controller);
        return;
    }
    // Unreadable fields go in as -1 and are not checked here; the reason for a refusal comes back
    // in the result.
    const ActionResult result = doses->start(controller, typedAmount(doseAmount->text()),
                                             typedAmount(doseFlow->text()), OperatorAction::Panel);
    if (!result.done() && !result.reason.isEmpty())
        emit refused(result.reason);
}

void ControllerProcedureFields::showTotal()
{
    total->setText(QString::number(totals->running(controller), 'f', 3));
}

void ControllerProcedureFields::showDose()
{
    const bool dosing = doses->isDosing(controller);
    dose->setText(dosing ? tr("Stop") : tr("Dose"));
    doseAmount->setEnabled(!dosing);
    doseFlow->setEnabled(!dosing);
    if (!dosing) {
        // The range is 0 to 1 because QProgressBar shows a busy bar for 0 to 0.
        doseProgress->setRange(0, 1);
        doseProgress->setValue(0);
        doseProgress->setFormat(QString());
        return;
    }
    const double amount = doses->amount(controller);
    doseProgress->setRange(0, 1000);
    // Counted in thousandths of the amount: 12.5 delivered of 50 gives 250. An amount of 0 would
    // divide by zero, so the bar stays empty then.
    doseProgress->setValue(amount > 0 ? int(1000 * doses->delivered(controller) / amount) : 0);
    doseProgress->setFormat(
        tr("%1 %2 to go").arg(general(doses->remaining(controller)), totals->unit()));
}
