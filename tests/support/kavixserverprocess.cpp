/*
 * Runs kavix-server as a child process and controls it through QProcess, signals and /proc.
 * start() keeps the arguments and launch() learns the port from the server's output, which is what
 * lets restart() bring the same server back on the same port.
 */
#include "kavixserverprocess.h"

#include <csignal>

#include <sys/resource.h>
#include <sys/types.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

KavixServerProcess::~KavixServerProcess()
{
    stop();
}

bool KavixServerProcess::start(const QString &keysDir, const QStringList &extraArguments)
{
    keys = keysDir;
    extra = extraArguments;
    // Port 0 lets the system pick a free one.
    return launch(QStringLiteral("0"));
}

bool KavixServerProcess::restart()
{
    stop();
    return launch(QString::number(serverPort));
}

bool KavixServerProcess::launch(const QString &port)
{
    process.start(QStringLiteral(KAVIX_SERVER_PATH),
                  QStringList{QStringLiteral("--port"), port, QStringLiteral("--keys"), keys} +
                      extra);
    if (!process.waitForStarted(5000))
        return false;
    static const QRegularExpression listening(QStringLiteral("^listening on .*:(\\d+)$"));
    // One deadline covers all the reading, so other output cannot stretch the wait.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // Lines already buffered are taken first, since waitForReadyRead() waits for new data. It
        // fails at the deadline or when the server exits.
        if (!process.canReadLine() && !process.waitForReadyRead(deadline.remainingTime()))
            break;
        while (process.canReadLine()) {
            const auto match = listening.match(QString::fromUtf8(process.readLine()).trimmed());
            if (match.hasMatch()) {
                serverPort = match.captured(1).toUShort();
                return true;
            }
        }
    }
    // Gives a failing server a moment to end, so that its last messages get into the log.
    process.waitForFinished(1000);
    qWarning("kavix-server did not start: %s", qPrintable(log()));
    return false;
}

bool KavixServerProcess::limitDescriptors(int count)
{
    const rlim_t limit = static_cast<rlim_t>(count);
    // Soft and hard limit are both set, so an unprivileged server cannot raise its own again.
    const rlimit r{limit, limit};
    return ::prlimit(static_cast<pid_t>(process.processId()), RLIMIT_NOFILE, &r, nullptr) == 0;
}

int KavixServerProcess::openDescriptors() const
{
    // Sockets and pipes appear here as links to no real file, which QDir lists only with the
    // System flag.
    return static_cast<int>(QDir(QStringLiteral("/proc/%1/fd").arg(process.processId()))
                                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                .size());
}

void KavixServerProcess::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // A frozen server does not act on SIGTERM, so it is ended by the SIGKILL after three seconds.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

void KavixServerProcess::kill()
{
    process.kill();
    process.waitForFinished(3000);
}

void KavixServerProcess::freeze()
{
    ::kill(static_cast<pid_t>(process.processId()), SIGSTOP);
}

void KavixServerProcess::thaw()
{
    ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
}

QString KavixServerProcess::log()
{
    // Reading empties the process's buffer, so the text is collected in errors.
    errors += process.readAllStandardError();
    return QString::fromUtf8(errors);
}

void KavixServerProcess::writeKeyFile(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}
