/*
 * Measures how long the panel and a plain widgets program take from process start to their first
 * Stat answer, and how much memory each holds at that moment. One Scratch keeps a server and a
 * client for the whole run; its prepare must succeed first, since configurations carry the
 * server's port and timing goes through the client. For each size both programs start in turn on
 * the same configuration, and each is stopped before the next one starts. The medians give the
 * rows per size, and the last two sizes give growth and memory per device.
 */
#include "e2e/startupbench.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "common/blockingnode.h"
#include "common/childprocess.h"
#include "common/plantgenerator.h"
#include "common/reporttable.h"
#include "common/samples.h"
#include "link/keyfile.h"

namespace {

const QStringList nodeNames{"Plumvane", "floor", "client"};
// Room for the Stat answer of the largest plant.
const QString maxLine = QString::number(4 * 1024 * 1024);
// Bounds what a lost request can add to a measured start: about 10 ms for each loss.
const int resendMs = 10;

// Holds one entry per successful start in both lists, for one program at one plant size.
struct Figures
{
    Samples startMs;
    Samples rssKiB;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The field must include its colon, because the number is read from what follows: "VmRSS:   51200
// kB" gives 51200. The result is 0 when the process is gone or the field is missing.
double statusKiB(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Asks target for Stat until it answers: the server says at once that a
// node is not connected yet. A request that reaches the panel together with
// its link's verdict is lost (the panel drops what came with the verdict),
// so one without an answer is sent again after a short while.
bool firstAnswer(BlockingNode &client, const QString &target, const QDeadlineTimer &deadline)
{
    const QByteArray request = ("client>" + target + " Stat\n").toUtf8();
    const QByteArray answer = (target + ">client @Stat").toUtf8();
    const QByteArray absent = "System>client Er:node " + target.toUtf8();
    while (!deadline.hasExpired()) {
        client.write(request);
        const QByteArray line = client.readLine(QDeadlineTimer(resendMs));
        // The answer to any earlier request counts as well, since all requests are alike.
        if (line.startsWith(answer))
            return true;
        // The server's refusal comes at once, so without a pause the loop would flood it while the
        // program starts. 0.2 ms is short against the times measured. After a timeout or another
        // line the next request goes out directly.
        if (line.startsWith(absent))
            QThread::usleep(200);
    }
    return false;
}

// The working environment of one run. Members are destroyed in reverse order, the client first and
// the directory last, so the files outlast the objects that use them.
class Scratch
{
public:
    Scratch() : dir(QDir::temp().filePath(QStringLiteral("plumvane-startup-XXXXXX")))
    {
        dir.setAutoRemove(qEnvironmentVariableIsEmpty("BENCH_KEEP"));
    }

    bool prepare(QString *error)
    {
        if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("keys")) ||
            !QDir(dir.path()).mkpath(QStringLiteral("panel"))) {
            *error = QStringLiteral("no scratch directory");
            return false;
        }
        // The server and every joining program find their keys here, so these files come before
        // the first start.
        for (const QString &name : nodeNames)
            writeFile(keyFile(name), (name + "-key-1\n" + name + "-key-2\n").toUtf8());
        if (!server.start(QStringLiteral(KAVIX_SERVER_PATH),
                          {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--keys"),
                           dir.filePath(QStringLiteral("keys")), QStringLiteral("--max-line"),
                           maxLine},
                          {}, {}, dir.filePath(QStringLiteral("server.err"))) ||
            !(port = server.waitForListeningPort(10000))) {
            *error = QStringLiteral("kavix-server did not start");
            return false;
        }
        client = std::make_unique<BlockingNode>(QStringLiteral("client"),
                                                readKeyFile(keyFile(QStringLiteral("client"))));
        if (!client->connectTo(port, 10000)) {
            *error = QStringLiteral("the client could not join");
            return false;
        }
        return true;
    }

    quint16 serverPort() const { return port; }

    QString keyFile(const QString &name) const
    {
        return dir.filePath(QStringLiteral("keys/") + name + QStringLiteral(".key"));
    }

    // Needs the port from prepare, which goes into the text. The size is part of the file name, so
    // the configurations of several sizes can lie side by side.
    QString writeConfig(int devices)
    {
        const QString header =
            QStringLiteral("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\nKEY_FILE_NAME %2\n")
                .arg(port)
                .arg(dir.filePath(QStringLiteral("keys/Plumvane")));
        const QString path = dir.filePath(QStringLiteral("panel/Plumvane-%1.cfg").arg(devices));
        writeFile(path, PlantGenerator::generate(devices, header).text.toUtf8());
        return path;
    }

    // One start of a program: from starting it to reading its first answer.
    bool time(const QString &program, const QStringList &arguments, const QString &node,
              Figures &figures, QString *error)
    {
        ChildProcess process;
        QElapsedTimer clock;
        // Started before the process, so creating and loading it is part of the figure.
        clock.start();
        if (!process.start(program, arguments, dir.filePath(QStringLiteral("panel")),
                           {QStringLiteral("QT_QPA_PLATFORM=offscreen")},
                           dir.filePath(QStringLiteral("startup.err"))) ||
            !firstAnswer(*client, node, QDeadlineTimer(120000))) {
            *error = program + QStringLiteral(" did not answer");
            return false;
        }
        // The time is taken first, so that reading the memory below does not add to it.
        figures.startMs.add(double(clock.nsecsElapsed()) / 1e6);
        // Has to come before the stop, since the entry under /proc vanishes with the process.
        figures.rssKiB.add(statusKiB(process.pid(), "VmRSS:"));
        process.stop();
        // Its node leaves before the next one of that name joins.
        QThread::msleep(100);
        // Requests that were sent again can bring further answers. One left over would end the
        // next start of the same program at once, with a time far too short.
        client->drain();
        return true;
    }

private:
    QTemporaryDir dir;
    ChildProcess server;
    quint16 port = 0;
    std::unique_ptr<BlockingNode> client;
};

QString ms(double value)
{
    return ReportTable::number(value) + QStringLiteral(" ms");
}

QString kib(double value)
{
    return ReportTable::number(value) + QStringLiteral(" KiB");
}

} // namespace

bool StartupBench::run(const QList<int> &sizes, int rounds, QString *error)
{
    Scratch scratch;
    if (!scratch.prepare(error))
        return false;
    // Both lists run parallel to sizes: entry s holds all rounds of sizes.at(s).
    QList<Figures> panel(sizes.size());
    QList<Figures> floor(sizes.size());
    for (qsizetype s = 0; s < sizes.size(); ++s) {
        const QString config = scratch.writeConfig(sizes.at(s));
        // In turns, so that the shared machine's drift falls on both.
        for (int round = 0; round < rounds; ++round) {
            // The first failure ends the whole run, and time has already set the error. No row has
            // been printed by then.
            if (!scratch.time(QStringLiteral(PLUMVANE_PATH),
                              {QStringLiteral("-e"), QStringLiteral("-c"), config},
                              QStringLiteral("Plumvane"), panel[s], error) ||
                !scratch.time(QStringLiteral(BENCH_WIDGETS_PATH),
                              {QStringLiteral("floor"), scratch.keyFile(QStringLiteral("floor")),
                               QString::number(scratch.serverPort()), config},
                              QStringLiteral("floor"), floor[s], error))
                return false;
        }
    }
    for (qsizetype s = 0; s < sizes.size(); ++s) {
        // These are times, so the panel goes on top: 300 ms against 200 ms gives 1.5, which still
        // meets the target.
        const double ratio = panel[s].startMs.median() / floor[s].startMs.median();
        ReportTable::row(QStringLiteral("Start-up to the first Stat answer, %1 devices (median "
                                        "of %2), against the same widgets in a plain program")
                             .arg(sizes.at(s))
                             .arg(rounds),
                         ms(panel[s].startMs.median()), ms(floor[s].startMs.median()),
                         ReportTable::times(ratio), QStringLiteral("≤ 1.5×"),
                         ReportTable::verdict(ratio <= 1.5));
    }
    // Growth and memory per device need two sizes. With fewer the run ends here as a success.
    if (sizes.size() < 2)
        return true;
    // The last two sizes in the order given. They must differ, because both the logarithm and the
    // difference below serve as divisors.
    const qsizetype a = sizes.size() - 2;
    const qsizetype b = sizes.size() - 1;
    // From 1000 to 5000 devices this is log 5, about 1.61. A start that grows from 200 to 800 ms
    // then has the exponent log 4 / log 5, about 0.86.
    const double growth = std::log(double(sizes.at(b)) / sizes.at(a));
    const auto exponent = [&](const QList<Figures> &f) {
        return std::log(f[b].startMs.median() / f[a].startMs.median()) / growth;
    };
    const double panelExponent = exponent(panel);
    ReportTable::row(QStringLiteral("Start-up growth exponent, %1 to %2 devices")
                         .arg(sizes.at(a))
                         .arg(sizes.at(b)),
                     ReportTable::number(panelExponent, 2), ReportTable::number(exponent(floor), 2),
                     QStringLiteral("-"), QStringLiteral("≤ 1.0"),
                     ReportTable::verdict(panelExponent <= 1.0));
    // The difference cancels the memory that does not depend on the plant: 60000 KiB at 1000
    // devices and 180000 KiB at 5000 give 120000 / 4000 = 30 KiB each.
    const auto perDevice = [&](const QList<Figures> &f) {
        return (f[b].rssKiB.median() - f[a].rssKiB.median()) / (sizes.at(b) - sizes.at(a));
    };
    // The panel has to meet a relative and an absolute limit: 48 KiB against a floor of 32 KiB is
    // within 1.5× but still misses, being above 35 KiB.
    const double memoryRatio = perDevice(panel) / perDevice(floor);
    ReportTable::row(QStringLiteral("Memory per device (VmRSS at the first answer, %1 to %2 "
                                    "devices)")
                         .arg(sizes.at(a))
                         .arg(sizes.at(b)),
                     kib(perDevice(panel)), kib(perDevice(floor)), ReportTable::times(memoryRatio),
                     QStringLiteral("≤ 1.5×, ≤ 35 KiB"),
                     ReportTable::verdict(memoryRatio <= 1.5 && perDevice(panel) <= 35));
    // The whole resident set, including the fixed part that the row before leaves out, so it is
    // shown without a target.
    ReportTable::row(
        QStringLiteral("Resident set at the first answer, %1 devices").arg(sizes.at(b)),
        ReportTable::number(panel[b].rssKiB.median() / 1024) + QStringLiteral(" MiB"),
        ReportTable::number(floor[b].rssKiB.median() / 1024) + QStringLiteral(" MiB"),
        ReportTable::times(panel[b].rssKiB.median() / floor[b].rssKiB.median()),
        QStringLiteral("-"), QStringLiteral("-"));
    return true;
}
