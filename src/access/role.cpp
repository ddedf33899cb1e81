/*
 * Converts roles to and from their fixed, untranslated words, with roleName() as the single list
 * of spellings for both directions.
 */
#include "access/role.h"

QString roleName(Role role)
{
    switch (role) {
    case Role::Viewer:
        return QStringLiteral("viewer");
    case Role::Operator:
        return QStringLiteral("operator");
    case Role::Engineer:
        return QStringLiteral("engineer");
    }
    return QString();
}

bool roleFromName(const QString &name, Role *role)
{
    for (Role candidate : {Role::Viewer, Role::Operator, Role::Engineer}) {
        if (name == roleName(candidate)) {
            *role = candidate;
            return true;
        }
    }
    // No match leaves *role unwritten; case counts, so "Viewer" fails.
    return false;
}
