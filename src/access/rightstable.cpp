#include "access/rightstable.h"

Role RightsTable::requiredRole(OperatorAction action)
{
    switch (action) {
    case OperatorAction::StopAll:
        // Whoever stands at the panel may always stop the plant.
        return Role::Viewer;
    case OperatorAction::OpenValve:
    case OperatorAction::CloseValve:
    case OperatorAction::SetPoint:
    case OperatorAction::Purge:
    case OperatorAction::Ramp:
    case OperatorAction::Dose:
    case OperatorAction::Sequence:
    case OperatorAction::AcknowledgeAlarm:
    case OperatorAction::SwitchRemote:
        return Role::Operator;
    case OperatorAction::TimedSettings:
    case OperatorAction::ShelveAlarm:
    case OperatorAction::OutOfService:
        return Role::Engineer;
    }
    return Role::Engineer;
}

bool RightsTable::allows(Role role, OperatorAction action)
{
    return static_cast<int>(role) >= static_cast<int>(requiredRole(action));
}
