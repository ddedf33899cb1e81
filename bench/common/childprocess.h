#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A program the benchmark starts and ends itself, by its own process only.
class ChildProcess
{
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;
    ~ChildProcess() { stop(); }

    bool start(const QString &program, const QStringList &arguments, const QString &workDir = {},
               const QStringList &extraEnvironment = {}, const QString &errorFile = {});
    // For kavix-server: waits (bounded) for its "listening on HOST:PORT" line.
    quint16 waitForListeningPort(int timeoutMs);
    void stop();
    bool running() const { return process.state() != QProcess::NotRunning; }
    qint64 pid() const { return process.processId(); }
    QByteArray readOutput() { return process.readAllStandardOutput(); }
    bool waitForFinished(int timeoutMs) { return process.waitForFinished(timeoutMs); }
    int exitCode() const { return process.exitCode(); }

private:
    QProcess process;
};
