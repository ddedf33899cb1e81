/*
 * Writes small configuration texts to a temporary directory, has Config read them and checks the
 * PlantDescription built from the result. Devices come out grouped by kind, and the links,
 * conditions and timings refer to them by their index in that list, not by the number written in
 * the file. A line that cannot be used, wholly or from some word on, is kept with its file, line
 * number and reason, so the tests compare those texts exactly. The tests share only the directory,
 * and each call of describe overwrites plant.cfg.
 */
#include <QtTest>

#include "config/config.h"
#include "plant/plantdescription.h"

// The plant read once from the configuration: what each line gives, where it
// stands, and why a line is not used.
class TestPlantDescription : public QObject
{
    Q_OBJECT

private slots:
    void devicesInCreationOrder();
    void placesFollowIncludedFiles();
    void skippedLines_data();
    void skippedLines();
    void conditionsSeeOnlyValves();
    void openingConditionsNameSensors();

private:
    PlantDescription describe(const QByteArray &text);
    QTemporaryDir dir;
};

// Goes through a real file because places in the text are reported by file name and line number.
// Only the description outlives the call; the Config is local.
PlantDescription TestPlantDescription::describe(const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("plant.cfg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text);
    // Closing flushes the text before Config opens the same path.
    file.close();
    Config settings;
    settings.readFile(path);
    return PlantDescription::fromConfig(settings);
}

void TestPlantDescription::devicesInCreationOrder()
{
    // Written node, controller, valve: created valve, controller, node.
    const PlantDescription plant =
        describe("NODE 7 Ar 1.5 J7 10 50 2 3\n"
                 "MFC 2 \"1 0 1 1\" Ar 1.0 DUMMY mfcs c2 10 30 2 2 100 0.01\n"
                 "VALVE 3 \"0 1 1 1\" N2 1.4 L1 vb ch3 40 20 4 4 n_on\n");
    const QList<PlantDescription::Device> &devices = plant.devices();
    QCOMPARE(devices.size(), 3);
    QCOMPARE(devices[0].kind, Valve);
    // The quotes keep the four numbers together as one word; a node has just its number in this
    // field.
    QCOMPARE(devices[0].geometry, QStringLiteral("0 1 1 1"));
    QCOMPARE(devices[0].gasText, QStringLiteral("N2"));
    QCOMPARE(devices[0].cf, 1.4);
    QCOMPARE(devices[0].dispName, QStringLiteral("L1"));
    QCOMPARE(devices[0].devNode, QStringLiteral("vb"));
    QCOMPARE(devices[0].devChannel, QStringLiteral("ch3"));
    QCOMPARE(devices[0].diagX, 40);
    QCOMPARE(devices[0].normallyOnText, QStringLiteral("n_on"));
    QCOMPARE(devices[1].kind, MFC);
    QVERIFY(devices[1].dummy);
    // For DUMMY the name shown is five blanks, not the word itself.
    QCOMPARE(devices[1].dispName, QStringLiteral("     "));
    // Only the product of the two factors is fixed here: 100 * 0.01 = 1.
    QCOMPARE(devices[1].minFlowFactorA * devices[1].minFlowFactorB, 1.0);
    QCOMPARE(devices[2].kind, Node);
    QCOMPARE(devices[2].geometry, QStringLiteral("7"));
    QCOMPARE(devices[2].diagHalfH, 3);
    // find gives the index in devices(), so valve 3 is at 0. Kind and number must both match: 7
    // exists as a node, and asking for a valve 7 gives -1.
    QCOMPARE(plant.find(Valve, 3), 0);
    QCOMPARE(plant.find(MFC, 2), 1);
    QCOMPARE(plant.find(Node, 7), 2);
    QCOMPARE(plant.find(Valve, 7), -1);
}

void TestPlantDescription::placesFollowIncludedFiles()
{
    QFile included(dir.filePath(QStringLiteral("links.cfg")));
    QVERIFY(included.open(QIODevice::WriteOnly | QIODevice::Truncate));
    included.write("# links\n\nCONNECT VALVE 1 VALVE 9\n");
    included.close();
    // The included file has to exist by now, since it is read while this text is. Both CONNECT
    // lines name the missing valve 9, once as the second device and once as the first.
    const PlantDescription plant = describe("VALVE 1 \"0 0 1 1\" Ar 1 L vb ch1 1 1 1 1\n"
                                            "INCLUDE " +
                                            included.fileName().toUtf8() +
                                            "\n"
                                            "CONNECT VALVE 9 VALVE 1\n");
    const QList<PlantDescription::Line> skipped = plant.skippedLines();
    // Skipped lines stand in reading order, the included one first. The lines of the included file
    // do not shift the outer count: VALVE is 1, INCLUDE 2 and the last CONNECT 3.
    QCOMPARE(skipped.size(), 2);
    QCOMPARE(skipped[0].at.file, included.fileName());
    QCOMPARE(skipped[0].at.line, 3);
    QCOMPARE(skipped[0].skipped, QStringLiteral("no device VALVE 9"));
    QCOMPARE(skipped[1].at.file, dir.filePath(QStringLiteral("plant.cfg")));
    QCOMPARE(skipped[1].at.line, 3);
    QCOMPARE(plant.devices()[0].line.at.line, 1);
}

// Each row is one line placed after a description of valve 1, the only device there is.
void TestPlantDescription::skippedLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("reason");
    QTest::newRow("CONNECT to nothing")
        << QByteArray("CONNECT VALVE 1 MFC 4") << QStringLiteral("no device MFC 4");
    // CONNECT takes the kind as written, so lower case finds nothing although valve 1 exists;
    // TIME_TO_CLOSE below accepts lower case and reports it as VALVE.
    QTest::newRow("CONNECT lower-case kind")
        << QByteArray("CONNECT valve 1 VALVE 1") << QStringLiteral("no device valve 1");
    QTest::newRow("KAVIX_CH to nothing")
        << QByteArray("KAVIX_CH A NODE 1") << QStringLiteral("no device NODE 1");
    QTest::newRow("COND_TO_OPEN short")
        << QByteArray("COND_TO_OPEN 1 1") << QStringLiteral("fewer than three words");
    // Target 1 and the pair "1 ON" are good; "7 OFF" fails, and the valid "1 OFF" after it is
    // dropped as well.
    QTest::newRow("COND_TO_OPEN cut")
        << QByteArray("COND_TO_OPEN 1 1 ON 7 OFF 1 OFF")
        << QStringLiteral("no device VALVE 7: the conditions from there on");
    // "V1" is not read as 1 at this place but as 0, hence the number in the reason.
    QTest::newRow("COND_TO_CLOSE prefix")
        << QByteArray("COND_TO_CLOSE V1 1 ON") << QStringLiteral("no device VALVE 0");
    QTest::newRow("TIME_TO_OPEN no VALVE")
        << QByteArray("TIME_TO_OPEN MFC 1 2") << QStringLiteral("it names no VALVE");
    QTest::newRow("TIME_TO_CLOSE to nothing")
        << QByteArray("TIME_TO_CLOSE valve 9 2") << QStringLiteral("no device VALVE 9");
}

void TestPlantDescription::skippedLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, reason);
    const PlantDescription plant =
        describe("VALVE 1 \"0 0 1 1\" Ar 1 L vb ch1 1 1 1 1\n" + line + "\n");
    const QList<PlantDescription::Line> skipped = plant.skippedLines();
    QCOMPARE(skipped.size(), 1);
    QCOMPARE(skipped[0].skipped, reason);
    QCOMPARE(skipped[0].at.line, 2);
    // The stored text lacks the keyword: "CONNECT VALVE 1 MFC 4" is kept as "VALVE 1 MFC 4".
    // Spacing is evened out before comparing.
    QCOMPARE(skipped[0].text.simplified(), QString::fromUtf8(line.mid(line.indexOf(' ') + 1)));
}

void TestPlantDescription::conditionsSeeOnlyValves()
{
    // The interlocks are read before the controllers exist: M2 names nothing.
    const PlantDescription plant = describe("VALVE 1 \"0 0 1 1\" Ar 1 L vb ch1 1 1 1 1\n"
                                            "MFC 2 \"0 0 1 1\" Ar 1.0 M2 mfcs c2 10 30 2 2 0 0\n"
                                            "COND_TO_OPEN V1 V1 on M2 OFF\n"
                                            "TIME_TO_OPEN VALVE 1 1.5\n");
    // The group survives with the pair before the failing word: V1 on is kept, M2 OFF is not, and
    // the reason stands on the group's own line.
    QCOMPARE(plant.conditions().size(), 1);
    const PlantDescription::ConditionGroup &group = plant.conditions()[0];
    // Index 0, the place of valve 1 in devices().
    QCOMPARE(group.target, 0);
    QCOMPARE(group.conditions.size(), 1);
    QVERIFY(group.conditions[0].flowing);
    QCOMPARE(group.line.skipped,
             QStringLiteral("no device MFC 2 (controllers are built after the valve settings): "
                            "the conditions from there on"));
    QCOMPARE(plant.timings().size(), 1);
    QCOMPARE(plant.timings()[0].valve, 0);
    QCOMPARE(plant.timings()[0].minutes, 1.5);
}

// "NAME OK" stands beside the valves' pairs of an opening line; the sensors
// are the sensors' to check. A closing line knows no sensor.
void TestPlantDescription::openingConditionsNameSensors()
{
    const PlantDescription plant = describe("VALVE 1 \"0 0 1 1\" Ar 1 L vb ch1 1 1 1 1\n"
                                            "VALVE 3 \"0 0 1 1\" Ar 1 L vb ch3 1 1 1 1\n"
                                            "COND_TO_OPEN 3 EXH OK 1 ON GD1 ok\n"
                                            "COND_TO_CLOSE 3 EXH OK\n");
    // The closing line still yields a group, although it is marked as skipped.
    QCOMPARE(plant.conditions().size(), 2);
    const PlantDescription::ConditionGroup &opening = plant.conditions()[0];
    // Valve 3 is the second device, so the target is index 1, and the condition on valve 1 names
    // device 0.
    QCOMPARE(opening.target, 1);
    // Sensors may stand before or after a valve pair, and "ok" works in either case; they are not
    // counted among the conditions.
    QCOMPARE(opening.sensors, QStringList({"EXH", "GD1"}));
    QCOMPARE(opening.conditions.size(), 1);
    QCOMPARE(opening.conditions[0].device, 0);
    QVERIFY(opening.line.skipped.isEmpty());
    const PlantDescription::ConditionGroup &closing = plant.conditions()[1];
    QVERIFY(closing.sensors.isEmpty());
    QVERIFY(!closing.line.skipped.isEmpty());
}

QTEST_GUILESS_MAIN(TestPlantDescription)
#include "tst_plantdescription.moc"
