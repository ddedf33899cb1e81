#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A mosquitto broker of the test's own on a free loopback port, with a
// generated configuration; ended when this goes away. Never the system's.
class MosquittoProcess
{
public:
    struct Options
    {
        bool allowAnonymous = true;
        // user, password pairs for a password file.
        QStringList users;
        // Contents of an ACL file; empty: no ACL.
        QString acl;
        QString caFile;
        QString certFile;
        QString keyFile;
        // Sessions and retained messages kept over a restart.
        bool persistence = false;
        // 0: a free one.
        quint16 port = 0;
        // Further lines for mosquitto.conf.
        QByteArray extra;
    };

    MosquittoProcess() = default;
    MosquittoProcess(const MosquittoProcess &) = delete;
    MosquittoProcess &operator=(const MosquittoProcess &) = delete;
    ~MosquittoProcess();

    bool start() { return start(Options{}); }
    bool start(const Options &options);
    // Again on the same port, after stop() or kill().
    bool restart();
    void stop();
    void kill();
    quint16 port() const { return brokerPort; }
    QString dir() const { return workDir.path(); }
    QString log()
    {
        errors += process.readAllStandardError();
        return QString::fromUtf8(errors);
    }

    static quint16 freePort();

private:
    bool writeConfig();
    bool launch();

    Options options;
    QTemporaryDir workDir;
    QProcess process;
    QByteArray errors;
    quint16 brokerPort = 0;
};
