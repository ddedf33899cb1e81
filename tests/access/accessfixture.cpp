/*
 * Supplies the access tests with four users, the lines of a users file describing them, and
 * helpers that write a file and read its permissions. The lines are made from the same user list,
 * and hashes come from one cache, so the file and the structures agree.
 */
#include "accessfixture.h"

#include <QFile>
#include <QHash>

#include "access/passwordhash.h"

QByteArray hashOf(const QByteArray &password)
{
    // Lives as long as the process, so repeated calls of testUsers() get the hash made first
    // instead of computing a new one.
    static QHash<QByteArray, QByteArray> made;
    auto found = made.find(password);
    if (found == made.end())
        found = made.insert(password, PasswordHash::make(password));
    return *found;
}

UsersFile::User testUser(const QString &name, Role role, const QByteArray &password)
{
    return {name, role, hashOf(password)};
}

QList<UsersFile::User> testUsers()
{
    return {testUser(QStringLiteral("alice"), Role::Operator, "alice-pw"),
            testUser(QStringLiteral("bob"), Role::Operator, "bob-pw"),
            testUser(QStringLiteral("erin"), Role::Engineer, "erin-pw"),
            testUser(QStringLiteral("vic"), Role::Viewer, "vic-pw")};
}

QStringList testUserLines()
{
    QStringList lines;
    for (const UsersFile::User &user : testUsers())
        lines << QStringLiteral("%1 %2 %3")
                     .arg(user.name, roleName(user.role), QString::fromLatin1(user.hash));
    return lines;
}

bool writeFile(const QString &path, const QStringList &lines, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Each line gets its newline here, the last one too, so callers pass lines without one.
    for (const QString &line : lines)
        file.write(line.toUtf8() + '\n');
    // Closing first writes out what is buffered, before the permissions change; a failure to set
    // them makes the whole call false.
    file.close();
    return file.setPermissions(permissions);
}

QFileDevice::Permissions modeOf(const QString &path)
{
    // A file only its owner may read and write, looked at by that owner, can report ReadUser and
    // WriteUser beside ReadOwner and WriteOwner; the mask leaves the last two.
    const QFileDevice::Permissions user =
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    return QFile::permissions(path) & ~user;
}
