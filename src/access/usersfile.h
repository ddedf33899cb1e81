#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include "access/role.h"

// The users file: one user a line, "NAME ROLE HASH"; blank lines and lines
// starting with "#" are kept as they are. Only the owner may read it.
class UsersFile
{
    Q_DECLARE_TR_FUNCTIONS(UsersFile)

public:
    struct User
    {
        QString name;
        Role role = Role::Viewer;
        QByteArray hash;
    };

    static constexpr qint64 maxFileBytes = 1024 * 1024;

    // For the panel: a missing file, one others may read or a bad line is an
    // error naming the file and the line.
    bool read(const QString &path, QString *error);
    // For editing: a missing file is an empty one and loose permissions are
    // left to the next write to mend.
    bool readForEditing(const QString &path, QString *error);
    // Owner-only, replaced whole.
    bool write(const QString &path, QString *error) const;

    const QList<User> &users() const { return entries; }
    const User *find(const QString &name) const;
    void setUser(const User &user);
    bool removeUser(const QString &name);

    // Letters, digits, ".", "_" and "-": a name stands in journal lines as it is.
    static bool isValidName(const QString &name);

private:
    bool load(const QString &path, QString *error);
    bool parseLine(const QString &path, int number, const QString &line, QString *error);
    static QString userLine(const User &user);

    QStringList lines;
    QList<User> entries;
    // Index into `lines` of each entry.
    QList<qsizetype> lineOf;
};
