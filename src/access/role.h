#pragma once

#include <QString>

// Each role has every right of the ones before it.
enum class Role { Viewer, Operator, Engineer };

// "viewer", "operator", "engineer": the words of the users file.
QString roleName(Role role);
bool roleFromName(const QString &name, Role *role);
