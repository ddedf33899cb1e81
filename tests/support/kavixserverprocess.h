#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A kavix-server child on a free loopback port, ended when this goes away.
class KavixServerProcess
{
public:
    KavixServerProcess() = default;
    KavixServerProcess(const KavixServerProcess &) = delete;
    KavixServerProcess &operator=(const KavixServerProcess &) = delete;
    ~KavixServerProcess();

    // Waits (bounded) for the "listening on" line.
    bool start(const QString &keysDir, const QStringList &extraArguments = {});
    // Starts it again, after stop() or kill(), on the same port.
    bool restart();
    // Ends the server as asked to (SIGTERM), or at once (SIGKILL).
    void stop();
    void kill();
    // Stops the process where it is (SIGSTOP) and lets it go on (SIGCONT).
    void freeze();
    void thaw();
    quint16 port() const { return serverPort; }
    // From now on the server may have at most this many files and sockets open.
    bool limitDescriptors(int count);
    int openDescriptors() const;
    // Everything the server logged so far.
    QString log();

    static void writeKeyFile(const QString &path, const QStringList &lines);

private:
    bool launch(const QString &port);

    QProcess process;
    QString keys;
    QStringList extra;
    QByteArray errors;
    quint16 serverPort = 0;
};
