#pragma once

#include "access/operatoraction.h"
#include "access/role.h"

// The least role that may take each action.
class RightsTable
{
public:
    static Role requiredRole(OperatorAction action);
    static bool allows(Role role, OperatorAction action);
};
