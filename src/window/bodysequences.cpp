#include "window/body.h"

#include "config/config.h"
#include "procedures/gastotals.h"
#include "procedures/plantdriver.h"
#include "procedures/planttotals.h"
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
    sequenceControl->setUnitFactor(GasTotals::unitFactor(flowUnit));
    sequenceMenu = new SequenceMenu(this, sequenceControl);
    connect(sequenceMenu, &SequenceMenu::refused, this,
            [this](const QString &why) { showStatusMessage(why, refusalMessageMs); });
}
