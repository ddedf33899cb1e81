/*
 * Keeps the users file in memory twice, as raw lines and as parsed entries, and writes the lines
 * back. `lineOf` ties the two: entry i stands in lines[lineOf[i]], so setUser and removeUser
 * change all three lists together, while comments and blank lines keep their place. Both ways of
 * reading go through load, which hands each line to parseLine and stops at the first bad one. An
 * edit stays in memory until write stores it.
 */
#include "access/usersfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "access/passwordhash.h"

namespace {

constexpr QFileDevice::Permissions othersMay = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                               QFileDevice::ReadOther | QFileDevice::WriteOther;
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Blank lines count too, and "#" may be indented. parseLine skips such lines, but load has already
// kept them for write.
bool isComment(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'));
}

} // namespace

bool UsersFile::read(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        *error = tr("The users file [%1] does not exist").arg(path);
        return false;
    }
    // Checked before load, so a file open to others is turned down before its content is read.
    // Mode 640 fails on the group's read bit, 600 passes.
    if (info.permissions() & othersMay) {
        *error = tr("The users file [%1] may be read or changed by others than its owner; "
                    "make it owner-only (chmod 600)")
                     .arg(path);
        return false;
    }
    if (!load(path, error))
        return false;
    // A file of nothing but comments parses without error, so it has to be caught here.
    if (entries.isEmpty()) {
        *error = tr("The users file [%1] holds no user").arg(path);
        return false;
    }
    return true;
}

bool UsersFile::readForEditing(const QString &path, QString *error)
{
    // Drops what an earlier read left behind, as load does, so that editing starts from nothing.
    if (!QFileInfo::exists(path)) {
        lines.clear();
        entries.clear();
        lineOf.clear();
        return true;
    }
    return load(path, error);
}

// After a false return the lists may hold the part read so far; use them only after a true one.
bool UsersFile::load(const QString &path, QString *error)
{
    lines.clear();
    entries.clear();
    lineOf.clear();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = tr("Cannot read the users file [%1]").arg(path);
        return false;
    }
    if (file.size() > maxFileBytes) {
        *error = tr("The users file [%1] is larger than %2 bytes").arg(path).arg(maxFileBytes);
        return false;
    }
    const QStringList read = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and "", and the empty last piece is dropped. As write ends
    // each line with a newline, the text does not grow by a line each time it is read and written.
    for (qsizetype i = 0; i < read.size(); ++i) {
        QString line = read.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The newline after the last line makes no line of its own.
        if (i == read.size() - 1 && line.isEmpty())
            break;
        // Must come before parseLine, which takes the last line in the list as the one it is
        // parsing.
        lines << line;
        if (!parseLine(path, static_cast<int>(i + 1), line, error))
            return false;
    }
    return true;
}

bool UsersFile::parseLine(const QString &path, int number, const QString &line, QString *error)
{
    if (isComment(line))
        return true;
    const QString where = QStringLiteral("%1:%2: ").arg(path).arg(number);
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList fields = line.trimmed().split(blanks);
    // A remark behind the hash is an error as well: "anna operator HASH # nights" has five fields.
    if (fields.size() != 3) {
        *error = where + tr("expected a name, a role and a password hash");
        return false;
    }
    User user;
    user.name = fields.at(0);
    if (!isValidName(user.name)) {
        *error =
            where +
            tr("the name [%1] may hold only letters, digits, \".\", \"_\" and \"-\", at most 64")
                .arg(user.name);
        return false;
    }
    // Looks at the entries of earlier lines only. The comparison is case-sensitive, so "Anna" and
    // "anna" are two users.
    if (find(user.name)) {
        *error = where + tr("the user [%1] is named twice").arg(user.name);
        return false;
    }
    if (!roleFromName(fields.at(1), &user.role)) {
        *error = where +
                 tr("unknown role [%1]; roles are viewer, operator and engineer").arg(fields.at(1));
        return false;
    }
    user.hash = fields.at(2).toUtf8();
    if (!PasswordHash::looksValid(user.hash)) {
        *error = where + tr("not an Argon2id password hash (make one with plumvane-passwd)");
        return false;
    }
    entries << user;
    // With two comment lines above it, the first user gets index 2.
    lineOf << lines.size() - 1;
    return true;
}

// The old file stays as it is until commit puts the new one in its place. The single writes go
// unchecked because QSaveFile remembers a failed one and commit then returns false.
bool UsersFile::write(const QString &path, QString *error) const
{
    QSaveFile file(path);
    // The temporary file gets the final permissions before any hash is in it.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly)) {
        *error = tr("Cannot write the users file [%1]: %2").arg(path, file.errorString());
        return false;
    }
    for (const QString &line : lines)
        file.write(line.toUtf8() + '\n');
    if (!file.commit() || !QFile::setPermissions(path, ownerOnly)) {
        *error = tr("Cannot write the users file [%1]: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// The pointer leads into `entries`, so it holds only until the next read, setUser or removeUser.
const UsersFile::User *UsersFile::find(const QString &name) const
{
    for (const User &user : entries)
        if (user.name == name)
            return &user;
    return nullptr;
}

// A known user keeps the line it stands on, a new one goes to the end. Nothing is checked here: a
// name with a blank in it would give a line of four fields that parseLine refuses.
void UsersFile::setUser(const User &user)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).name == user.name) {
            entries[i] = user;
            lines[lineOf.at(i)] = userLine(user);
            return;
        }
    }
    entries << user;
    lines << userLine(user);
    lineOf << lines.size() - 1;
}

bool UsersFile::removeUser(const QString &name)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).name != name)
            continue;
        const qsizetype removed = lineOf.at(i);
        lines.removeAt(removed);
        entries.removeAt(i);
        lineOf.removeAt(i);
        // Entries below the removed line move up by one. With lineOf {1, 3, 4}, removing the user
        // on line index 3 leaves {1, 4}, which becomes {1, 3}.
        for (qsizetype &index : lineOf)
            if (index > removed)
                --index;
        return true;
    }
    return false;
}

bool UsersFile::isValidName(const QString &name)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    return allowed.match(name).hasMatch();
}

QString UsersFile::userLine(const User &user)
{
    return QStringLiteral("%1 %2 %3")
        .arg(user.name, roleName(user.role), QString::fromLatin1(user.hash));
}
