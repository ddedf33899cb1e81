#include "window/body.h"

#include <QAction>

#include "devices/amfc.h"
#include "devices/anode.h"
#include "diagram/gview.h"
#include "window/alarmdisplay.h"
#include "window/alarmmodel.h"

namespace {

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

void Body::setupAlarms()
{
    alarms = new AlarmModel(this);
    alarmDisplay = new AlarmDisplay(alarms, this, statusbar);
    connect(actionAlarmList, &QAction::triggered, alarmDisplay, &AlarmDisplay::showList);
    connect(alarms, &AlarmModel::alarmsChanged, display, qOverload<>(&QWidget::update));
    for (aNode *node : std::as_const(nodes)) {
        if (node->type == Valve || node->type == MFC)
            alarmDisplay->watchPanel(node);
        if (aMFC *mfc = node->asMfc())
            watchFlow(mfc);
    }
}

void Body::watchFlow(aMFC *mfc)
{
    connect(mfc, &aMFC::flowAbnormal, alarms, [this, mfc](double setValue, double flow) {
        alarms->raise(AlarmModel::AbnormalFlow, mfc, mfc->dispName,
                      {general(setValue), general(flow)});
    });
    connect(mfc, &aMFC::flowNormalAgain, alarms,
            [this, mfc] { alarms->clear(AlarmModel::AbnormalFlow, mfc); });
}
