/*
 * Runs one program through QProcess: sets environment, directory and error output, starts it, can
 * read the announced port from its standard output, and ends it. The destructor calls the same
 * stop as a caller would, so a child does not outlive its object.
 */
#include "common/childprocess.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QRegularExpression>

bool ChildProcess::start(const QString &program, const QStringList &arguments,
                         const QString &workDir, const QStringList &extraEnvironment,
                         const QString &errorFile)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &assignment : extraEnvironment) {
        // Splits at the first equals sign, so "A=b=c" sets A to "b=c"; an inherited variable of
        // that name is replaced.
        const qsizetype eq = assignment.indexOf(QLatin1Char('='));
        env.insert(assignment.left(eq), assignment.mid(eq + 1));
    }
    process.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    // Diagnostics would only cost the measured programs a write each.
    process.setStandardErrorFile(errorFile.isEmpty() ? QProcess::nullDevice() : errorFile);
    process.start(program, arguments);
    return process.waitForStarted(10000);
}

quint16 ChildProcess::waitForListeningPort(int timeoutMs)
{
    static const QRegularExpression listening(QStringLiteral("^listening on .*:(\\d+)$"));
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (!process.canReadLine() &&
            !process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return 0;
        while (process.canReadLine()) {
            const auto match = listening.match(QString::fromUtf8(process.readLine()).trimmed());
            if (match.hasMatch())
                return match.captured(1).toUShort();
        }
    }
    return 0;
}

void ChildProcess::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Asks politely first and kills after five seconds without an end.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
