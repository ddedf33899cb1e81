#include "access/widgets/controlgate.h"

#include <QVariant>

#include "access/accesscontrol.h"
#include "access/actionrequest.h"

ControlGate::ControlGate(AccessControl *control, QObject *parent)
    : QObject(parent), control(control)
{
    connect(control, &AccessControl::userChanged, this, &ControlGate::refresh);
}

void ControlGate::add(QObject *target, AccessAction action)
{
    entries.append({target, action, target->property("toolTip").toString()});
    apply(entries.last());
}

void ControlGate::refresh()
{
    // Controls that went away leave the list, so it never outgrows the panel.
    entries.removeIf([](const Entry &entry) { return entry.target.isNull(); });
    for (const Entry &entry : std::as_const(entries))
        apply(entry);
}

void ControlGate::apply(const Entry &entry) const
{
    if (!entry.target)
        return;
    ActionRequest request;
    request.action = entry.action;
    const AccessDecision decision = control->check(request);
    // A second person is asked for when the control is used, so it stays enabled.
    const bool usable = decision.verdict != AccessDecision::Verdict::NeedsRole;
    entry.target->setProperty("enabled", usable);
    entry.target->setProperty("toolTip", usable ? entry.ownToolTip : decision.text);
}
