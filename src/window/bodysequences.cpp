/*
 * Puts the gas totals, sequences, ramps and doses on top of a plant that is already built. It runs
 * over nodes, so the controller panels must be there first; the totals and the controls are made
 * before the panel fields and the request handler, which are given pointers to them. Refusals from
 * the menu and the fields end up as status messages, while other requests enter through
 * plantState->requests().
 */
#include "window/body.h"

#include <QLayout>

#include "config/config.h"
#include "devices/amfc.h"
#include "plant/controllerdevice.h"
#include "procedures/dosecontrol.h"
#include "procedures/rampcontrol.h"
#include "window/controllerprocedurefields.h"
#include "procedures/gastotals.h"
#include "procedures/plantdriver.h"
#include "plant/plant.h"
#include "procedures/planttotals.h"
#include "procedures/procedurerequests.h"
#include "procedures/sequencecontrol.h"
#include "window/sequencemenu.h"

namespace {

const int refusalMessageMs = 10000;

} // namespace

// Totals and sequences over the plant.
void Body::setupProcedures()
{
    const QString flowUnit =
        config.value(QStringLiteral("FLOW_UNIT"), QStringLiteral("sccm")).trimmed();
    totals = new PlantTotals(plantState, flowUnit, this);
    sequenceControl = new SequenceControl(plantState, PlantDriver::of(plantState), this);
    sequenceControl->setDirectory(
        config.value(QStringLiteral("SEQUENCE_DIR"), QStringLiteral("sequences")));
    // The dose control below gets the same factor, so both convert from FLOW_UNIT alike.
    sequenceControl->setUnitFactor(GasTotals::unitFactor(flowUnit));
    sequenceMenu = new SequenceMenu(this, sequenceControl);
    const PlantDriver driver = PlantDriver::of(plantState);
    rampControl = new RampControl(plantState, driver.setFlow, {}, this);
    doseControl = new DoseControl(plantState, driver, GasTotals::unitFactor(flowUnit), this);
    for (aNode *view : std::as_const(nodes)) {
        auto *panel = qobject_cast<aMFC *>(view);
        // Views that are not controllers, and dummy controllers, get no ramp, total or dose
        // fields.
        if (!panel || panel->controller()->dummy)
            continue;
        // The panel becomes the parent, so the fields are deleted with it.
        auto *fields = new ControllerProcedureFields(panel, panel->controller()->index(),
                                                     rampControl, doseControl, totals);
        connect(fields, &ControllerProcedureFields::refused, this,
                [this](const QString &why) { showStatusMessage(why, refusalMessageMs); });
    }
    auto *requests =
        new ProcedureRequests(plantState, sequenceControl, rampControl, doseControl, totals, this);
    requests->addTo(plantState->requests());
    // The controllers' panels grew: their layouts learn it, then the window.
    for (QLayout *layout : findChildren<QLayout *>())
        layout->activate();
    fitToScreen();
    connect(sequenceMenu, &SequenceMenu::refused, this,
            [this](const QString &why) { showStatusMessage(why, refusalMessageMs); });
}
