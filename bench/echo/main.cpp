/*
 * Runs the answering node from the command line, in one of two ways. Options are taken out of the
 * arguments first, so that the positions of the rest are fixed. With --blocking a plain loop reads
 * and answers; otherwise an EchoNode does so on the event loop, and its finished status becomes
 * the exit code. Both share EchoNode's static functions, so their lines are the same.
 */
#include <cstdio>

#include <QCoreApplication>
#include <QFile>

#include "common/blockingnode.h"
#include "link/keyfile.h"
#include "echo/echonode.h"

namespace {

QList<QByteArray> readSubscriptions(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // The line feed at the end of the file leaves an empty piece, which would otherwise go out as
    // a subscription.
    lines.removeAll(QByteArray());
    return lines;
}

// The same answers without an event loop: read a line, answer it, and so on.
int runBlocking(const QString &name, const QStringList &keys, quint16 port,
                const QList<QByteArray> &subscriptions)
{
    BlockingNode node(name, keys);
    if (!node.connectTo(port, 10000))
        return 1;
    for (const QByteArray &s : subscriptions)
        node.write(EchoNode::subscriptionLine(name, s));
    while (node.isOpen()) {
        const QByteArray line = node.readLine(QDeadlineTimer(QDeadlineTimer::Forever));
        // An empty line gives an empty reply, so nothing is written for it.
        const QByteArray reply = EchoNode::answerTo(line.constData(), line.size());
        if (!reply.isEmpty())
            node.write(reply);
    }
    return 0;
}

} // namespace

// bench-echo NAME KEYFILE PORT [LOGFILE] [--blocking] [--subscribe FILE] [--record WIDTH FILE]
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const bool blocking = args.removeAll(QStringLiteral("--blocking")) > 0;
    QString subscriptionFile;
    const qsizetype at = args.indexOf(QStringLiteral("--subscribe"));
    if (at > 0 && at + 1 < args.size()) {
        subscriptionFile = args.at(at + 1);
        args.remove(at, 2);
    }
    QString recordFile;
    qsizetype recordWidth = 0;
    const qsizetype recordAt = args.indexOf(QStringLiteral("--record"));
    if (recordAt > 0 && recordAt + 2 < args.size()) {
        // Text that is no number gives 0, which recordTo raises to its least width.
        recordWidth = args.at(recordAt + 1).toLongLong();
        recordFile = args.at(recordAt + 2);
        args.remove(recordAt, 3);
    }
    if (args.size() != 4 && args.size() != 5) {
        std::fprintf(stderr, "usage: bench-echo NAME KEYFILE PORT [LOGFILE] [--blocking] "
                             "[--subscribe FILE] [--record WIDTH FILE]\n");
        return 2;
    }
    const QList<QByteArray> subscriptions = readSubscriptions(subscriptionFile);
    // This way has no log and no records: LOGFILE and --record have no effect here.
    if (blocking)
        return runBlocking(args.at(1), readKeyFile(args.at(2)), args.at(3).toUShort(),
                           subscriptions);
    // Without LOGFILE the value is an empty string, which leaves the log off.
    EchoNode node(args.at(1), readKeyFile(args.at(2)), args.value(4));
    node.subscribe(subscriptions);
    if (!recordFile.isEmpty())
        node.recordTo(recordFile, recordWidth);
    QObject::connect(&node, &EchoNode::finished, &app, &QCoreApplication::exit);
    node.connectTo(args.at(3).toUShort());
    return app.exec();
}
