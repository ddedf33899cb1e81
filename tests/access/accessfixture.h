#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include "access/role.h"
#include "access/usersfile.h"

// Hashes are slow on purpose: each password is hashed once per run.
QByteArray hashOf(const QByteArray &password);
UsersFile::User testUser(const QString &name, Role role, const QByteArray &password);

// "alice operator", "bob operator", "erin engineer", "vic viewer"; each
// password is the name followed by "-pw".
QList<UsersFile::User> testUsers();
QStringList testUserLines();

// Writes the lines as a file with the permissions given.
bool writeFile(const QString &path, const QStringList &lines,
               QFileDevice::Permissions permissions = QFileDevice::ReadOwner |
                                                      QFileDevice::WriteOwner);

// Owner, group and others only: without the bits Qt adds for the current user.
QFileDevice::Permissions modeOf(const QString &path);
