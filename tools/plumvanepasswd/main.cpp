/*
 * Edits one user in a users file. The arguments are checked first, then the file is read, the user
 * is removed or given a role and a password hash, and the result is written back. A failure at any
 * step prints a message and ends the run, so the write is reached only when all before it
 * succeeded. Status 2 stands for bad arguments, a file that cannot be read, an unknown user or a
 * failed password entry; status 1 for a failed hash or write.
 */
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>

#include "access/passwordhash.h"
#include "access/role.h"
#include "access/usersfile.h"
#include "plumvanepasswd/passwordprompt.h"

namespace {

int fail(int status, const QString &text)
{
    std::fprintf(stderr, "plumvane-passwd: %s\n", qPrintable(text));
    return status;
}

bool askPassword(QByteArray *password, QString *error)
{
    if (!PasswordPrompt::read("Password: ", password, error))
        return false;
    // Piped input gives the password once; a second read would wait for a line that scripts do not
    // send.
    if (!PasswordPrompt::isTerminal())
        return true;
    QByteArray again;
    if (!PasswordPrompt::read("Password again: ", &again, error))
        return false;
    if (again != *password) {
        *error = QStringLiteral("the two passwords differ");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("plumvane-passwd"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PLUMVANE_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Adds the user NAME with ROLE (viewer, operator or engineer) to the users file FILE\n"
        "of the panel, or gives an existing user a new role and password. The password is\n"
        "read from the terminal without echo, twice; from standard input's first line when\n"
        "that is no terminal. Only its Argon2id hash is stored. The file is written\n"
        "readable by its owner only."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption removeOption(QStringLiteral("remove"),
                                          QStringLiteral("Remove the user NAME instead."));
    parser.addOption(removeOption);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The users file."));
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("The user's name."));
    parser.addPositionalArgument(
        QStringLiteral("ROLE"), QStringLiteral("viewer, operator or engineer (not with --remove)."),
        QStringLiteral("[ROLE]"));
    parser.process(app);

    const bool remove = parser.isSet(removeOption);
    const QStringList args = parser.positionalArguments();
    // The count is exact in both modes, so a role given along with --remove is refused, not
    // ignored.
    if (args.size() != (remove ? 2 : 3))
        return fail(2, remove ? QStringLiteral("usage: plumvane-passwd --remove FILE NAME")
                              : QStringLiteral("usage: plumvane-passwd FILE NAME ROLE"));
    const QString &path = args.at(0);
    UsersFile::User user;
    user.name = args.at(1);
    if (!UsersFile::isValidName(user.name))
        return fail(2, QStringLiteral("the name [%1] may hold only letters, digits, \".\", \"_\" "
                                      "and \"-\", at most 64")
                           .arg(user.name));
    // `remove` is tested first because args.at(2) does not exist with --remove.
    if (!remove && !roleFromName(args.at(2), &user.role))
        return fail(2, QStringLiteral("unknown role [%1]; roles are viewer, operator and engineer")
                           .arg(args.at(2)));

    UsersFile file;
    QString error;
    // Read before the prompt, so that a file that fails ends the run without asking for a
    // password.
    if (!file.readForEditing(path, &error))
        return fail(2, error);
    if (remove) {
        if (!file.removeUser(user.name))
            return fail(2, QStringLiteral("no user [%1] in %2").arg(user.name, path));
    } else {
        QByteArray password;
        if (!askPassword(&password, &error))
            return fail(2, error);
        user.hash = PasswordHash::make(password);
        // Overwritten right after hashing and ahead of the check, so that the failing path passes
        // here too.
        password.fill('\0');
        // An empty hash is the sign of failure and must not reach setUser.
        if (user.hash.isEmpty())
            return fail(1, QStringLiteral("cannot hash the password (out of memory?)"));
        file.setUser(user);
    }
    if (!file.write(path, &error))
        return fail(1, error);
    return 0;
}
