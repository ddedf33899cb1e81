/*
 * Runs a child process and gathers its output while a test waits for lines or for the end.
 * Whatever is read is appended to written and never removed, so waitForLine() and output() can be
 * called in any order without losing text from each other. The waits block on the process itself
 * and do not run the caller's event loop.
 */
#include "toolprocess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

ToolProcess::~ToolProcess()
{
    terminate();
}

bool ToolProcess::start(const QString &program, const QStringList &arguments,
                        const QString &workingDirectory)
{
    // Has to be set before the start; standard error then arrives in the same stream as standard
    // output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    return process.waitForStarted(5000);
}

QRegularExpressionMatch ToolProcess::waitForLine(const QRegularExpression &pattern, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Counts from the first line of all output, so a line matched by an earlier call can match
    // again.
    qsizetype searched = 0;
    while (true) {
        written += process.readAll();
        // Decoded from the whole byte array each time, so a character split between two reads
        // comes out right.
        const QStringList lines = QString::fromUtf8(written).split(QLatin1Char('\n'));
        // The last part may be a line still being written.
        for (qsizetype i = searched; i + 1 < lines.size(); ++i) {
            const QRegularExpressionMatch match = pattern.match(lines.at(i));
            if (match.hasMatch())
                return match;
        }
        // The unfinished last part is searched again later: "a\nb" has two parts, searched becomes
        // 1, and "b" is tested once its line feed has come.
        searched = qMax<qsizetype>(0, lines.size() - 1);
        // Checked after the search, so the last lines of a child that has ended are still found.
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return QRegularExpressionMatch();
        process.waitForReadyRead(qMax<qint64>(1, deadline.remainingTime()));
    }
}

int ToolProcess::terminate()
{
    // A child that ended earlier reports its own exit code; a crash counts as -1.
    if (process.state() == QProcess::NotRunning)
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    process.terminate();
    if (process.waitForFinished(5000))
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    process.kill();
    // Collects the killed child, so that the QProcess is not destroyed with it running.
    process.waitForFinished(3000);
    return -1;
}

int ToolProcess::waitForExit(int timeoutMs)
{
    // The child is left running after a timeout; terminate() or the destructor ends it.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(timeoutMs))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString ToolProcess::output()
{
    written += process.readAll();
    return QString::fromUtf8(written);
}
