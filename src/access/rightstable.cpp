/*
 * Maps each action to the least role it needs and compares roles by their order in the enum.
 */
#include "access/rightstable.h"

Role RightsTable::requiredRole(AccessAction action)
{
    switch (action) {
    case AccessAction::StopAll:
        // Whoever stands at the panel may always stop the plant.
        return Role::Viewer;
    case AccessAction::OpenValve:
    case AccessAction::CloseValve:
    case AccessAction::SetPoint:
    case AccessAction::Purge:
    case AccessAction::Ramp:
    case AccessAction::Dose:
    case AccessAction::Sequence:
    case AccessAction::AcknowledgeAlarm:
    case AccessAction::SwitchRemote:
        return Role::Operator;
    case AccessAction::TimedSettings:
    case AccessAction::ShelveAlarm:
    case AccessAction::OutOfService:
        return Role::Engineer;
    }
    // Reached only by a value outside the enum, which then gets the strictest role.
    return Role::Engineer;
}

bool RightsTable::allows(Role role, AccessAction action)
{
    // Relies on Viewer, Operator, Engineer being declared in rising order: an Engineer (2) passes
    // where Operator (1) is required.
    return static_cast<int>(role) >= static_cast<int>(requiredRole(action));
}
