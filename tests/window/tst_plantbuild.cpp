/*
 * Writes small plant descriptions to a file, has the global config read them, builds a Body from
 * them and checks the devices that come out. Each test calls useConfig first, because the Body
 * made afterwards takes its plant from config. Results are read in two places: the device list,
 * indexed in the order the devices are built, and log.log, which holds the messages about refused
 * or skipped lines. Both files live in one temporary directory that initTestCase makes current, so
 * log.log has to resolve there.
 */
#include <QtTest>

#include "config/config.h"
#include "plant/plant.h"
#include "plant/device.h"
#include "plantconfig.h"
#include "window/body.h"

// Building steps that name devices by kind and number, without a server.
class TestPlantBuild : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstMatchInCreationOrder();
    void linksRefusedInLineOrder();
    void settingsLinesSkippedAlone();

private:
    void useConfig(const QString &text);
    QString messageLog();
    QTemporaryDir dir;
};

void TestPlantBuild::initTestCase()
{
    QVERIFY(QDir::setCurrent(dir.path()));
}

// Puts noServerLines() ahead of the test's own lines and reads the result into config. The file is
// closed before reading so that buffered text is on disk.
void TestPlantBuild::useConfig(const QString &text)
{
    QFile file(dir.filePath("test.cfg"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write((noServerLines() + text).toUtf8());
    file.close();
    // The config object outlives each test, so the previous test's lines are cleared out first.
    config.clear();
    QVERIFY(config.readFile(file.fileName()));
    // Dropping the old log here means that whatever messageLog() returns later comes from this
    // configuration's Body.
    QFile::remove(dir.filePath("log.log"));
}

// A log that cannot be opened, for instance because nothing was written yet, reads as an empty
// string, so searches in it simply find nothing.
QString TestPlantBuild::messageLog()
{
    QFile file(dir.filePath("log.log"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void TestPlantBuild::firstMatchInCreationOrder()
{
    // Valve 5 twice (once written 05), a controller 5 and a node 5: a kind and
    // a number name the first such device only.
    useConfig("VALVE 5 \"0 0 1 1\" Ar 1.0 A vb ch1 10 10 2 2\n"
              "VALVE 05 \"1 0 1 1\" N2 1.0 B vb ch2 20 10 2 2\n"
              "MFC 5 \"0 0 1 1\" Ar 1.0 M5 mfcs c5 10 30 2 2 0 0\n"
              "NODE 5 Ar 1.0 J5 10 50 2 2\n"
              "NODE x Ar 1.0 J0 30 50 2 2\n"
              "KAVIX_CH A VALVE 5\n"
              "KAVIX_CH B VALVE 05\n"
              "KAVIX_CH C MFC 5\n"
              "KAVIX_CH D NODE 5\n"
              "KAVIX_CH E NODE 0\n"
              "CONNECT VALVE 5 MFC 5\n"
              "CONNECT MFC 5 NODE 5\n");
    Body body;
    const QList<Device *> &nodes = body.plantModel()->devices();
    QCOMPARE(nodes.size(), 5);
    // 5 and 05 are the same number, so both channel lines land on the first valve and the second
    // one stays empty.
    QCOMPARE(nodes.at(0)->kavixChannels, QStringList({"A", "B"}));
    QVERIFY(nodes.at(1)->kavixChannels.isEmpty());
    QCOMPARE(nodes.at(2)->kavixChannels, QStringList({"C"}));
    QCOMPARE(nodes.at(3)->kavixChannels, QStringList({"D"}));
    // A name that is not a number reads as 0.
    QCOMPARE(nodes.at(4)->kavixChannels, QStringList({"E"}));
    // CONNECT names the source first: VALVE 5 MFC 5 puts the valve in the controller's upstream
    // list. Again it is valve 0, not valve 1.
    QCOMPARE(nodes.at(2)->upstream, QList<Device *>({nodes.at(0)}));
    QCOMPARE(nodes.at(3)->upstream, QList<Device *>({nodes.at(2)}));
}

void TestPlantBuild::linksRefusedInLineOrder()
{
    // Links 1 to 2 and 2 to 3 stand, so 3 to 1 would close a circle. Node 9 does not exist, and 2
    // to 2 joins a node to itself. The last line is good and shows that linking goes on after the
    // refusals.
    useConfig("NODE 1 Ar 1.0 A 10 10 2 2\n"
              "NODE 2 Ar 1.0 B 20 10 2 2\n"
              "NODE 3 Ar 1.0 C 30 10 2 2\n"
              "CONNECT NODE 1 NODE 2\n"
              "CONNECT NODE 2 NODE 3\n"
              "CONNECT NODE 3 NODE 1\n"
              "CONNECT NODE 9 NODE 1\n"
              "CONNECT NODE 2 NODE 2\n"
              "CONNECT NODE 1 NODE 3\n");
    Body body;
    const QList<Device *> &nodes = body.plantModel()->devices();
    // Two lines name node 1 as their target, one closing the circle and one from the missing node
    // 9; neither leaves a link behind.
    QCOMPARE(nodes.at(0)->upstream.size(), 0);
    QCOMPARE(nodes.at(1)->upstream, QList<Device *>({nodes.at(0)}));
    // Ordered by diagX.
    QCOMPARE(nodes.at(2)->upstream, QList<Device *>({nodes.at(0), nodes.at(1)}));
    const QString log = messageLog();
    const qsizetype circle = log.indexOf("Refusing CONNECT [NODE 3 NODE 1]");
    const qsizetype missing = log.indexOf("Skipping CONNECT [NODE 9 NODE 1] : no device NODE 9");
    const qsizetype self = log.indexOf("Refusing CONNECT [NODE 2 NODE 2]");
    // indexOf gives -1 for a text that is not there. With circle at 0 or more, the two comparisons
    // below prove both that the other messages exist and that they follow line order.
    QVERIFY(circle >= 0);
    QVERIFY(missing > circle);
    QVERIFY(self > missing);
}

// A bad settings line is reported and skipped; the lines after it still count.
void TestPlantBuild::settingsLinesSkippedAlone()
{
    useConfig("VALVE 1 \"0 0 1 1\" Ar 1.0 A vb ch1 10 10 2 2\n"
              "VALVE 2 \"1 0 1 1\" N2 1.0 B vb ch2 20 10 2 2\n"
              "VALVE 3 \"2 0 1 1\" O2 1.0 C vb ch3 30 10 2 2\n"
              "MFC 1 \"0 0 1 1\" Ar 1.0 M1 mfcs c1 10 30 2 2 0 0\n"
              "COND_TO_OPEN 9 1 ON\n"
              "COND_TO_OPEN M1 1 ON\n"
              "COND_TO_OPEN 3 1\n"
              "COND_TO_OPEN 3 1 ON 7 OFF 2 OFF\n"
              "COND_TO_OPEN 2 1 ON\n"
              "COND_TO_CLOSE 1 2 # too short\n"
              "COND_TO_CLOSE 1 3 OFF\n"
              "TIME_TO_OPEN VALVE 9 2\n"
              "TIME_TO_OPEN NODE 3 2\n"
              "TIME_TO_OPEN VALVE 3 2\n");
    Body body;
    const QList<Device *> &nodes = body.plantModel()->devices();
    // Of the lines for valve 3, "3 1" is too short and adds nothing. "3 1 ON 7 OFF 2 OFF" adds one
    // group that keeps only "1 ON": reading stops at the missing valve 7, so the valid "2 OFF"
    // after it is lost too.
    QCOMPARE(nodes.at(2)->condToOpen.size(), 1);
    QCOMPARE(nodes.at(2)->condToOpen.first().size(), 1);
    QCOMPARE(nodes.at(1)->condToOpen.size(), 1);
    // Only "1 3 OFF" counts. In the line before it the # starts a comment, which leaves two words.
    QCOMPARE(nodes.at(0)->condToClose.size(), 1);
    QStringList skipped;
    // The accepted TIME_TO_OPEN line is collected along with the skipped ones, to show it is still
    // applied after two bad ones. section() cuts off what stands before the first " : " and keeps
    // later separators, so the texts compare whole.
    for (const QString &line : messageLog().split('\n'))
        if (line.contains(" : Skipping ") || line.contains(" : Setting a time"))
            skipped << line.section(" : ", 1);
    QCOMPARE(skipped,
             QStringList({"Skipping COND_TO_OPEN [9 1 ON] : no device VALVE 9",
                          "Skipping COND_TO_OPEN [M1 1 ON] : no device MFC 1 (controllers are "
                          "built after the valve settings)",
                          "Skipping COND_TO_OPEN [3 1] : fewer than three words",
                          "Skipping COND_TO_OPEN [3 1 ON 7 OFF 2 OFF] : no device VALVE 7: the "
                          "conditions from there on",
                          "Skipping COND_TO_CLOSE [1 2] : fewer than three words",
                          "Skipping TIME_TO_OPEN [VALVE 9 2] : no device VALVE 9",
                          "Skipping TIME_TO_OPEN [NODE 3 2] : it names no VALVE",
                          "Setting a time to open:: for O2 C : 2"}));
}

QTEST_MAIN(TestPlantBuild)
#include "tst_plantbuild.moc"
