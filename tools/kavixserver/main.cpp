#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>

#include "kavixserver/kavixserver.h"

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
        "\"flgon X\" / \"flgoff X\" and fans out event lines \"S>System _EvBODY\"."));
    parser.addHelpOption();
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
        QStringLiteral("Drop lines longer than N bytes, whole (65536; at least 256)."),
        QStringLiteral("N"), QStringLiteral("65536"));
    const QCommandLineOption challengeOption(
        QStringLiteral("challenge"), QStringLiteral("Send this challenge every time (testing)."),
        QStringLiteral("N"));
    parser.addOptions(
        {listenOption, portOption, keysOption, authTimeoutOption, maxLineOption, challengeOption});
    parser.process(app);

    KavixServer::Options options;
    if (parser.value(listenOption) == QLatin1String("localhost"))
        options.address = QHostAddress::LocalHost;
    else if (!options.address.setAddress(parser.value(listenOption)))
        return usageError(QStringLiteral("not an address: ") + parser.value(listenOption));
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535)
        return usageError(QStringLiteral("not a port: ") + parser.value(portOption));
    options.port = static_cast<quint16>(port);
    options.keysDir = parser.value(keysOption);
    options.authTimeoutMs = parser.value(authTimeoutOption).toInt(&ok);
    if (!ok || options.authTimeoutMs <= 0)
        return usageError(QStringLiteral("not a time: ") + parser.value(authTimeoutOption));
    options.maxLineBytes = parser.value(maxLineOption).toLongLong(&ok);
    if (!ok || options.maxLineBytes < 256 || options.maxLineBytes > 256 * 1024 * 1024)
        return usageError(QStringLiteral("not a line limit: ") + parser.value(maxLineOption));
    if (parser.isSet(challengeOption)) {
        const int challenge = parser.value(challengeOption).toInt(&ok);
        if (!ok)
            return usageError(QStringLiteral("not a number: ") + parser.value(challengeOption));
        options.fixedChallenge = challenge;
    }

    KavixServer server(options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "kavix-server: %s\n", qPrintable(error));
        return 1;
    }
    // Tests that ask for port 0 read the real one from here.
    std::printf("listening on %s:%u\n", qPrintable(server.address().toString()),
                static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    return app.exec();
}
