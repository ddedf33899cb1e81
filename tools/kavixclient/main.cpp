/*
 * Turns the command line into one client session and returns its exit code. Options are checked in
 * order, and the first bad one ends the program with code 2 before any connection is tried. The
 * key file is read next, then a NodeLink and a ClientSession that uses it are set up, and the
 * event loop runs until the session reports finished.
 */
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>

#include "link/keyfile.h"
#include "link/nodelink.h"
#include "kavixclient/clientsession.h"

namespace {

// The result is the exit code main passes on: 2 for wrong usage, apart from the 1 a session
// reports when the link fails or is refused.
int usageError(const QString &text)
{
    std::fprintf(stderr, "kavix-client: %s\n", qPrintable(text));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    // A closed standard input would be reused by the next descriptor opened (the
    // socket); make it an empty one before anything else opens a file.
    if (::fcntl(STDIN_FILENO, F_GETFD) == -1)
        ::open("/dev/null", O_RDONLY);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kavix-client"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Connects to a Kavix server as node NAME, sends each LINE (or, without any,\n"
        "the lines of standard input until its end) and prints every line received\n"
        "until nothing has been sent or received for the --wait time. A line without\n"
        "a \">\" before its first blank gets \"NAME>\" in front."));
    parser.addHelpOption();
    const QCommandLineOption nameOption(
        QStringLiteral("name"), QStringLiteral("Node name on the server."), QStringLiteral("NAME"));
    const QCommandLineOption keyFileOption(
        QStringLiteral("key-file"), QStringLiteral("Key file (NAME.key)."), QStringLiteral("PATH"));
    const QCommandLineOption hostOption(QStringLiteral("host"),
                                        QStringLiteral("Server address (127.0.0.1)."),
                                        QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Server port (6057)."), QStringLiteral("N"),
                                        QStringLiteral("6057"));
    const QCommandLineOption waitOption(QStringLiteral("wait"),
                                        QStringLiteral("Quiet time before exiting (1000)."),
                                        QStringLiteral("MS"), QStringLiteral("1000"));
    parser.addOptions({nameOption, keyFileOption, hostOption, portOption, waitOption});
    parser.addPositionalArgument(QStringLiteral("LINE"), QStringLiteral("Lines to send."),
                                 QStringLiteral("[LINE...]"));
    // Handles --help and unknown options itself by ending the process, so the code below sees only
    // options that parsed.
    parser.process(app);

    const QString name = parser.value(nameOption);
    if (name.isEmpty())
        return usageError(QStringLiteral("--name is required"));
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // The range check keeps the later cast to quint16 exact: 70000 would otherwise wrap to 4464.
    if (!ok || port == 0 || port > 65535)
        return usageError(QStringLiteral("not a port: ") + parser.value(portOption));
    const int quietMs = parser.value(waitOption).toInt(&ok);
    // Zero is accepted; a negative time or text that is no whole number is not.
    if (!ok || quietMs < 0)
        return usageError(QStringLiteral("not a time: ") + parser.value(waitOption));
    // Without --key-file the name decides: node "pump" reads "pump.key", relative to the current
    // directory.
    const QString keyFile =
        parser.isSet(keyFileOption) ? parser.value(keyFileOption) : name + QStringLiteral(".key");
    const QStringList keys = readKeyFile(keyFile, &ok);
    if (!ok)
        return usageError(QStringLiteral("cannot read key file ") + keyFile);

    NodeLink link(name, keys);
    // Declared after link, so it is destroyed first and does not outlive the link it points to.
    // Without positional arguments the list is empty, which makes the session read standard input.
    ClientSession session(&link, parser.positionalArguments(), quietMs);
    QObject::connect(&session, &ClientSession::finished, &app, &QCoreApplication::exit);
    session.start(parser.value(hostOption), static_cast<quint16>(port));
    return app.exec();
}
