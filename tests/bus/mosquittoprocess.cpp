/*
 * Writes a configuration into a temporary directory, starts mosquitto on it and follows its stderr
 * until it reports that it runs. start() fixes the options and the port once; restart() launches
 * again from the same file, so clients find the broker where it was. The stderr text is collected
 * in one buffer, which both the start check and log() rely on.
 */
#include "mosquittoprocess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>

namespace {

// A short write counts as failure too.
bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace

MosquittoProcess::~MosquittoProcess()
{
    stop();
}

// Port 0 lets the system choose; the probe closes on return, which frees the number for the
// broker. 0 means that none was found.
quint16 MosquittoProcess::freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool MosquittoProcess::start(const Options &brokerOptions)
{
    options = brokerOptions;
    brokerPort = options.port ? options.port : freePort();
    // The checks stop at the first failure, so nothing is launched without a complete
    // configuration.
    return workDir.isValid() && brokerPort != 0 && writeConfig() && launch();
}

bool MosquittoProcess::restart()
{
    stop();
    return launch();
}

bool MosquittoProcess::writeConfig()
{
    // launch() recognises a successful start by the broker's stderr, so the log lines below must
    // stay in the configuration.
    QByteArray conf = "listener " + QByteArray::number(brokerPort) + " 127.0.0.1\n";
    // Running as root, mosquitto would otherwise drop to a user that cannot read the files here.
    conf += "user root\nlog_dest stderr\nlog_type error\nlog_type warning\nlog_type "
            "notice\nlog_type information\n";
    conf += options.allowAnonymous ? "allow_anonymous true\n" : "allow_anonymous false\n";
    if (options.persistence)
        conf += "persistence true\npersistence_location " + workDir.path().toUtf8() + "/\n";
    if (!options.users.isEmpty()) {
        const QString passwords = workDir.filePath(QStringLiteral("passwords"));
        // mosquitto_passwd -b adds a user to an existing file, so an empty one is made first.
        if (!writeFile(passwords, QByteArray()))
            return false;
        // Names and passwords alternate: four entries give two rounds, i = 0 and i = 2. A last
        // name without a password is skipped.
        for (int i = 0; i + 1 < options.users.size(); i += 2) {
            const int rc =
                QProcess::execute(QStringLiteral("mosquitto_passwd"),
                                  {"-b", passwords, options.users.at(i), options.users.at(i + 1)});
            if (rc != 0)
                return false;
        }
        conf += "password_file " + passwords.toUtf8() + "\n";
    }
    if (!options.acl.isEmpty()) {
        const QString acl = workDir.filePath(QStringLiteral("acl"));
        if (!writeFile(acl, options.acl.toUtf8()))
            return false;
        conf += "acl_file " + acl.toUtf8() + "\n";
    }
    if (!options.caFile.isEmpty()) {
        conf += "cafile " + options.caFile.toUtf8() + "\ncertfile " + options.certFile.toUtf8() +
                "\nkeyfile " + options.keyFile.toUtf8() + "\n";
    }
    conf += options.extra;
    return writeFile(workDir.filePath(QStringLiteral("mosquitto.conf")), conf);
}

bool MosquittoProcess::launch()
{
    // Text of an earlier run would hold " running" and pass for this start.
    errors.clear();
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // The broker lives in sbin, which a user's PATH may lack.
    const QString program = QStandardPaths::findExecutable(
        QStringLiteral("mosquitto"),
        {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    process.start(program,
                  {QStringLiteral("-c"), workDir.filePath(QStringLiteral("mosquitto.conf"))});
    if (!process.waitForStarted(5000))
        return false;
    const QDeadlineTimer deadline(10000);
    // Ends early when the broker exits, for instance over a bad configuration line. The text is
    // gathered before the search because it may arrive in pieces.
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        errors += process.readAllStandardError();
        if (errors.contains(" running"))
            return true;
    }
    qWarning("mosquitto did not start: %s", errors.constData());
    return false;
}

void MosquittoProcess::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Asks first, so that the broker can shut down in order and save what it persists; force
    // follows after five seconds.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(3000);
    }
    errors += process.readAllStandardError();
}

// Gives the broker no chance to shut down in order, unlike stop().
void MosquittoProcess::kill()
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(3000);
}
