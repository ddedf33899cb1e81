#include <QtTest>

#include <QPushButton>

#include "config/config.h"
#include "devices/anode.h"
#include "link/kavix.h"
#include "scriptedserver.h"
#include "window/body.h"

namespace {

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

// Both logs keep what they could not write and write it once they can.
class TestKeptLogs : public QObject
{
    Q_OBJECT

private slots:
    void nothingLostWhileLogsAreBlocked();
};

void TestKeptLogs::nothingLostWhileLogsAreBlocked()
{
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    // Buttons act only while the panel is linked.
    ScriptedServer server;
    QFile cfg("plant.cfg");
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    cfg.write(QString("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\n").arg(server.port()).toUtf8());
    cfg.write("VALVE 1 \"0 0 1 1\" Ar 1.0 L1 vb1 ch1 10 10 4 4\n"
              "VALVE 2 \"1 0 1 1\" N2 1.0 L2 vb1 ch2 30 10 4 4\n"
              "COND_TO_OPEN 1 2 OFF\n");
    cfg.close();
    config.clear();
    QVERIFY(config.readFile("plant.cfg"));

    // A directory where each log file should be: no one, root included, writes there.
    const QString dataLog = "Plumvane-" + QDate::currentDate().toString("yyyyMMdd") + ".log";
    QVERIFY(QDir().mkdir(dataLog));
    QVERIFY(QDir().mkdir("log.log"));
    Body body;
    QTRY_VERIFY_WITH_TIMEOUT(body.link()->isLinked(), 5000);
    QPushButton *button = body.plant().at(0)->findChild<QPushButton *>("B");
    for (int i = 0; i < 3; ++i)
        button->click();
    // The records are written from the event loop: let it try while the way is blocked.
    QCoreApplication::processEvents();
    QVERIFY(QDir().rmdir(dataLog));
    QVERIFY(QDir().rmdir("log.log"));
    button->click(); // closes: a data line only
    button->click(); // opens: a data line and an interlock check

    // The records of these clicks are written together, from the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(readLines(dataLog).size() == 7, 5000);
    const QStringList data = readLines(dataLog);
    QCOMPARE(data.value(0), QString("#Time\tAr L1\tN2 L2"));
    QStringList states;
    for (const QString &line : data.mid(1))
        states << line.section('\t', 1, 2);
    QCOMPARE(states, QStringList({"0\t0", "1\t0", "0\t0", "1\t0", "0\t0", "1\t0"}));

    QStringList messages;
    for (const QString &line : readLines("log.log"))
        messages << line.section(" : ", 1);
    const QString check =
        "Valv [Ar L1] : checking a condition to Open [[Valve N2 L2]:[0], ] : is [1]";
    const QString open = "Operator: Open [Ar L1]";
    const QString close = "Operator: Close [Ar L1]";
    QCOMPARE(messages, QStringList({"Setting a condition to Open:: for Ar L1 : [Valve N2 L2]:[0], ",
                                    check, open, close, check, open, close, check, open}));
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
}

QTEST_MAIN(TestKeptLogs)
#include "tst_keptlogs.moc"
