#pragma once

#include "access/accessaction.h"
#include "access/role.h"

// The least role that may take each action.
class RightsTable
{
public:
    static Role requiredRole(AccessAction action);
    static bool allows(Role role, AccessAction action);
};
