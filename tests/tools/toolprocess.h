#pragma once

#include <QProcess>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringList>

class QRegularExpression;

// A tool run as a child with its output channels merged, kept for reading and
// ended when this goes away.
class ToolProcess
{
public:
    ToolProcess() = default;
    ToolProcess(const ToolProcess &) = delete;
    ToolProcess &operator=(const ToolProcess &) = delete;
    ~ToolProcess();

    bool start(const QString &program, const QStringList &arguments,
               const QString &workingDirectory = QString());
    // The first output line matching pattern, waiting at most timeoutMs.
    QRegularExpressionMatch waitForLine(const QRegularExpression &pattern, int timeoutMs);
    // Ends the child with SIGTERM; its exit code, or -1 when it had to be killed.
    int terminate();
    // Waits for the child to end by itself; its exit code, or -1 when it did not.
    int waitForExit(int timeoutMs);
    // Everything the child wrote so far.
    QString output();

private:
    QProcess process;
    QByteArray written;
};
