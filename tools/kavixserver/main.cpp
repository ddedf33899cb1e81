/*
 * Reads the command line into KavixServer::Options, starts the server and runs the event loop.
 * Each number is checked before the server is built, so a bad one ends the program with a message
 * on stderr. Once listening, it prints the real address and port on stdout for whoever started it.
 * Exit code 2 means a bad option value, 1 that the server could not start.
 */
#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>

#include "kavixserver/kavixserver.h"
#include "link/linelimits.h"

namespace {

int usageError(const QString &text)
{
    std::fprintf(stderr, "kavix-server: %s\n", qPrintable(text));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kavix-server"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Routes text lines \"SENDER>RECEIVER COMMAND ...\" between nodes that authenticate\n"
        "with a key from DIR/NODE.key (one key per line). The node \"System\" takes\n"
        "\"flgon X\" / \"flgoff X\" and fans out event lines \"S>System _EvBODY\", once\n"
        "per subscribed connection, addressed to its node."));
    parser.addHelpOption();
    // The defaults given to these options are parsed like typed values and overwrite those in
    // KavixServer::Options. Changing a default only in the struct therefore has no effect here;
    // both places and the help text must agree.
    const QCommandLineOption listenOption(QStringLiteral("listen"),
                                          QStringLiteral("Address to listen on (127.0.0.1)."),
                                          QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port (6057); 0 picks a free one."),
                                        QStringLiteral("N"), QStringLiteral("6057"));
    const QCommandLineOption keysOption(QStringLiteral("keys"),
                                        QStringLiteral("Directory of NODE.key files (.)."),
                                        QStringLiteral("DIR"), QStringLiteral("."));
    const QCommandLineOption authTimeoutOption(
        QStringLiteral("auth-timeout"),
        QStringLiteral("Drop a connection not authenticated within MS (5000)."),
        QStringLiteral("MS"), QStringLiteral("5000"));
    const QCommandLineOption maxLineOption(
        QStringLiteral("max-line"),
        QStringLiteral("Drop lines longer than N bytes, whole (%1; at least 256).")
            .arg(LineLimits::relayLine),
        QStringLiteral("N"), QString::number(LineLimits::relayLine));
    const QCommandLineOption stallTimeoutOption(
        QStringLiteral("stall-timeout"),
        QStringLiteral("Drop a node that reads none of its waiting lines for MS (60000)."),
        QStringLiteral("MS"), QStringLiteral("60000"));
    const QCommandLineOption maxQueueOption(
        QStringLiteral("max-queue"),
        QStringLiteral("Keep at most N unsent bytes for a node (1048576, at least two lines);\n"
                       "beyond, its oldest lines are lost. Nobody waits for a slow reader."),
        QStringLiteral("N"), QStringLiteral("1048576"));
    const QCommandLineOption maxUnauthenticatedOption(
        QStringLiteral("max-unauthenticated"),
        QStringLiteral("At most N connections not authenticated yet (64)."), QStringLiteral("N"),
        QStringLiteral("64"));
    const QCommandLineOption maxPerAddressOption(
        QStringLiteral("max-unauthenticated-per-address"),
        QStringLiteral("At most N of them from one address (8)."), QStringLiteral("N"),
        QStringLiteral("8"));
    // The 5 in this text repeats LockoutBook::maxFailures and has to change with it.
    const QCommandLineOption lockoutOption(
        QStringLiteral("lockout"),
        QStringLiteral("After 5 failed answers from an address within MS, refuse it for MS;\n"
                       "after 5 for a node name, refuse that name to the addresses that failed\n"
                       "(10000). A challenge left unanswered counts as a failed answer."),
        QStringLiteral("MS"), QStringLiteral("10000"));
    const QCommandLineOption aclOption(
        QStringLiteral("acl"),
        QStringLiteral("Access rules, one a line: \"NODE may send to NODE[,NODE...]\" or\n"
                       "\"NODE may watch NODE[,NODE...]\", \"*\" for any node. With rules, only\n"
                       "what they name is allowed; without, everything."),
        QStringLiteral("FILE"));
    // This option has no default value, so that leaving it out can be told from giving a number;
    // isSet() decides below.
    const QCommandLineOption challengeOption(
        QStringLiteral("challenge"), QStringLiteral("Send this challenge every time (testing)."),
        QStringLiteral("N"));
    parser.addOptions({listenOption, portOption, keysOption, authTimeoutOption, maxLineOption,
                       stallTimeoutOption, maxQueueOption, maxUnauthenticatedOption,
                       maxPerAddressOption, lockoutOption, aclOption, challengeOption});
    // process() ends the program itself for --help and for unknown options, so the code below sees
    // only options declared above.
    parser.process(app);

    KavixServer::Options options;
    // setAddress() parses numeric addresses and looks up no names, so "localhost" needs its own
    // case.
    if (parser.value(listenOption) == QLatin1String("localhost"))
        options.address = QHostAddress::LocalHost;
    else if (!options.address.setAddress(parser.value(listenOption)))
        return usageError(QStringLiteral("not an address: ") + parser.value(listenOption));
    // Each conversion below overwrites this flag, so it must be tested before the next one runs.
    bool ok = false;
    // toUInt() already fails for negative numbers. The upper bound must be tested before the cast:
    // 65536 would wrap to 0 and silently ask for a free port.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535)
        return usageError(QStringLiteral("not a port: ") + parser.value(portOption));
    options.port = static_cast<quint16>(port);
    options.keysDir = parser.value(keysOption);
    options.authTimeoutMs = parser.value(authTimeoutOption).toInt(&ok);
    if (!ok || options.authTimeoutMs <= 0)
        return usageError(QStringLiteral("not a time: ") + parser.value(authTimeoutOption));
    // The accepted range is 256 to 268435456 bytes, both ends included. The limit also sets the
    // smallest send queue of a peer, which holds two such lines.
    options.maxLineBytes = parser.value(maxLineOption).toLongLong(&ok);
    if (!ok || options.maxLineBytes < 256 || options.maxLineBytes > 256 * 1024 * 1024)
        return usageError(QStringLiteral("not a line limit: ") + parser.value(maxLineOption));
    // Stores the value even when it is rejected, so callers have to return on false and not go on
    // with the options. Text that is not a number, values beyond int, zero and negative values all
    // fail.
    const auto positive = [&](const QCommandLineOption &option, int *value) {
        *value = parser.value(option).toInt(&ok);
        return ok && *value > 0;
    };
    if (!positive(stallTimeoutOption, &options.stallTimeoutMs))
        return usageError(QStringLiteral("not a time: ") + parser.value(stallTimeoutOption));
    if (!positive(maxUnauthenticatedOption, &options.maxUnauthenticated))
        return usageError(QStringLiteral("not a count: ") + parser.value(maxUnauthenticatedOption));
    // Any positive count passes, because Peer raises it to two full lines: 1 byte with a line
    // limit of 256 becomes 2 * (256 + 1) = 514.
    options.queueBytes = parser.value(maxQueueOption).toLongLong(&ok);
    if (!ok || options.queueBytes <= 0)
        return usageError(QStringLiteral("not a byte count: ") + parser.value(maxQueueOption));
    if (!positive(maxPerAddressOption, &options.maxUnauthenticatedPerAddress))
        return usageError(QStringLiteral("not a count: ") + parser.value(maxPerAddressOption));
    if (!positive(lockoutOption, &options.lockoutMs))
        return usageError(QStringLiteral("not a time: ") + parser.value(lockoutOption));
    // Without the option this stays empty, which means no restrictions.
    options.aclFile = parser.value(aclOption);
    if (parser.isSet(challengeOption)) {
        // Zero and negative numbers are valid challenges, so only a failed conversion is an error.
        // Without the option fixedChallenge stays unset.
        const int challenge = parser.value(challengeOption).toInt(&ok);
        if (!ok)
            return usageError(QStringLiteral("not a number: ") + parser.value(challengeOption));
        options.fixedChallenge = challenge;
    }

    // Created after the application object, which its sockets and timers need, and so destroyed
    // before it.
    KavixServer server(options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "kavix-server: %s\n", qPrintable(error));
        return 1;
    }
    // Tests that ask for port 0 read the real one from here.
    std::printf("listening on %s:%u\n", qPrintable(server.address().toString()),
                static_cast<unsigned>(server.port()));
    // Standard output to a pipe is buffered in full. Without the flush a waiting reader would not
    // see the line while exec() runs.
    std::fflush(stdout);
    return app.exec();
}
