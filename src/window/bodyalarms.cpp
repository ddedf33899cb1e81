#include "window/body.h"

#include <QAction>

#include "devices/amfc.h"
#include "devices/anode.h"
#include "diagram/gview.h"
#include "link/kavix.h"
#include "plant/plant.h"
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
    connect(alarms, &AlarmModel::alarmChanged, plantState,
            [this](const QObject *subject, AlarmChange change) {
                change.device = deviceIndex(subject);
                plantState->report(change);
            });
    for (aNode *node : std::as_const(nodes)) {
        if (node->type != Valve && node->type != MFC)
            continue;
        alarmDisplay->watchPanel(node);
        watchAnswers(node);
        if (aMFC *mfc = node->asMfc())
            watchFlow(mfc);
    }
    watchLink();
}

int Body::deviceIndex(const QObject *subject) const
{
    for (qsizetype i = 0; i < nodes.size(); ++i)
        if (nodes.at(i) == subject)
            return int(i);
    return -1;
}

void Body::watchLink()
{
    // Before the first link ever, the status bar tells; an alarm would not.
    const QString server = kavix->host() + QLatin1Char(':') + kavix->port();
    connect(kavix, &Kavix::linkLost, alarms,
            [this, server] { alarms->raise(AlarmModel::NoLink, kavix, server); });
    connect(kavix, &Kavix::linkRestored, alarms,
            [this] { alarms->clear(AlarmModel::NoLink, kavix); });
}

void Body::watchAnswers(aNode *node)
{
    connect(node, &aNode::notAnswering, alarms,
            [this, node] { alarms->raise(AlarmModel::NoAnswer, node, node->dispName); });
    connect(node, &aNode::answeringAgain, alarms,
            [this, node] { alarms->clear(AlarmModel::NoAnswer, node); });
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
