// A panel meant to need users must not start without a usable users file:
// the program ends with the reason, naming the file and the line.
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include "accessfixture.h"

// Runs the built panel as a separate process, once for each kind of unusable users file, and
// checks that it exits by itself with code 1. Each row gets its own temporary directory with a
// configuration and, except for the missing case, a users file. The reason must appear both on
// standard error and in the log.
class TestAccessStart : public QObject
{
    Q_OBJECT

private slots:
    void unusableUsersFileStopsTheStart_data();
    void unusableUsersFileStopsTheStart();
};

void TestAccessStart::unusableUsersFileStopsTheStart_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<QString>("reason");
    const int ownerOnly = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTest::newRow("missing") << QStringList() << 0 << "users.txt] does not exist";
    QTest::newRow("readable by others")
        << testUserLines() << int(ownerOnly | QFileDevice::ReadOther) << "by others";
    QTest::newRow("bad line") << (testUserLines() << "mallory operator secret") << ownerOnly
                              << "users.txt:5: not an Argon2id password hash";
}

void TestAccessStart::unusableUsersFileStopsTheStart()
{
    QFETCH(QStringList, lines);
    QFETCH(int, permissions);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // Permissions of 0 mark the row in which no file is written at all.
    if (permissions)
        QVERIFY(writeFile(dir.filePath("users.txt"), lines, QFileDevice::Permissions(permissions)));
    QVERIFY(writeFile(dir.filePath("plant.cfg"),
                      {"KAVIX_IP 127.0.0.1", "KAVIX_PORT 1", "USERS_FILE users.txt"}));

    QProcess panel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    panel.setProcessEnvironment(environment);
    // The relative name plant.cfg and the log.log read below both depend on this directory.
    panel.setWorkingDirectory(dir.path());
    panel.start(PLUMVANE_BINARY_DIR "/Plumvane", {"-e", "-c", "plant.cfg"});
    QVERIFY(panel.waitForFinished(20000));
    QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(panel.exitCode(), 1);
    const QString said = QString::fromUtf8(panel.readAllStandardError());
    QVERIFY2(said.contains(reason), qPrintable(said));
    QFile log(dir.filePath("log.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(reason));
}

// Only the child process needs a GUI application, and it gets the offscreen platform above.
QTEST_GUILESS_MAIN(TestAccessStart)
#include "tst_accessstart.moc"
