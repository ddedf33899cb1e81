/*
 * Checks how SENSOR, TRIP and SUPPLY lines become a SensorDescription. Good lines are compared
 * field by field; bad ones are tried one at a time behind a fixed plant, and the exact reason and
 * line number are compared. Sensors and valves are referred to by position in their lists, not by
 * the numbers in the file. A skipped SENSOR line keeps its entry together with the reason, but
 * cannot be found by name.
 */
#include <QtTest>

#include "sensorfixture.h"

// The SENSOR, TRIP and SUPPLY lines: what a good line gives, and the reason
// with its place for every line that is not (wholly) used.
class TestSensorDescription : public QObject
{
    Q_OBJECT

private slots:
    void goodLines();
    void skippedLines_data();
    void skippedLines();
    void problemsGiveFileAndLine();
    void plantWithoutSensors();
};

void TestSensorDescription::goodLines()
{
    SensorFixture f;
    f.read(SensorFixture::valves() + "SENSOR P1 pt.ch0 pressure MPa 0.2 0.5 14 15.5 10 20 3 4\n"
                                     "SENSOR GD1 gd gas ppm - - 25 50 30 20 3 3\n"
                                     "SENSOR EXH ex.3 switch - - - - - 50 20 3 3\n"
                                     "TRIP GD1 HH 3 1 4 3\n"
                                     "TRIP EXH BAD 2\n"
                                     "SUPPLY P1 2 15 0.5\n");
    // Checked first, with the problems printed, since the positions below mean little if a line
    // was skipped.
    QVERIFY2(f.sensors.problems().isEmpty(), qPrintable(f.sensors.problems().join('\n')));
    const auto &sensors = f.sensors.sensors();
    QCOMPARE(sensors.size(), 3);
    // NODE.CHANNEL is split at the dot; GD1 below has no dot and gets an empty channel.
    QCOMPARE(sensors[0].devNode, QStringLiteral("pt"));
    QCOMPARE(sensors[0].devChannel, QStringLiteral("ch0"));
    QCOMPARE(sensors[0].kind, SensorDescription::Pressure);
    QCOMPARE(sensors[0].lowLimit, 0.2);
    QCOMPARE(sensors[0].highLimit, 15.5);
    QCOMPARE(sensors[0].diagHalfH, 4);
    QCOMPARE(sensors[1].devChannel, QString());
    // A dash leaves a limit unset. The range of GD1 then starts at 0 and ends at its HIGH_LIMIT
    // 50.
    QVERIFY(!sensors[1].low);
    QCOMPARE(sensors[1].high, 25.0);
    QCOMPARE(sensors[1].rangeLow(), 0.0);
    QCOMPARE(sensors[1].rangeHigh(), 50.0);
    QCOMPARE(sensors[2].kind, SensorDescription::Switch);
    QCOMPARE(f.sensors.find(QStringLiteral("EXH")), 2);

    const auto &trips = f.sensors.trips();
    QCOMPARE(trips.size(), 2);
    // GD1 is the second SENSOR line, hence position 1.
    QCOMPARE(trips[0].sensor, 1);
    QCOMPARE(trips[0].condition, SensorDescription::HighHigh);
    // Valves 4, 1, 3 in the order of the VALVE lines, once each.
    QCOMPARE(trips[0].valves, (QList<int>{1, 2, 3}));
    QCOMPARE(trips[1].condition, SensorDescription::Bad);

    const auto &supplies = f.sensors.supplies();
    QCOMPARE(supplies.size(), 1);
    QCOMPARE(supplies[0].sensor, 0);
    // The valve is kept as its position in the plant, looked up by type and number, and not as the
    // 2 of the file.
    QCOMPARE(supplies[0].valve, f.plant.find(Valve, 2));
    QCOMPARE(supplies[0].full, 15.0);
    QCOMPARE(supplies[0].empty, 0.5);
}

void TestSensorDescription::skippedLines_data()
{
    // Each line is tried after six fixed ones that hold the sensors P1 and EXH and the valves 1 to
    // 4. P1 has a LOW of 0.5 and a HIGH of 14 but neither outer limit, which several TRIP rows
    // rely on.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("reason");
    QTest::newRow("SENSOR short") << QByteArray("SENSOR P2 pt pressure MPa - - - - 1 1 1")
                                  << QStringLiteral("needs NAME NODE[.CHANNEL] KIND UNIT "
                                                    "LOW_LIMIT LOW HIGH HIGH_LIMIT X Y W H");
    // Surplus items spoil the line, and the reason lists them.
    QTest::newRow("SENSOR long") << QByteArray("SENSOR P2 pt pressure MPa - - - - 1 1 1 1 9")
                                 << QStringLiteral("more items than NAME NODE[.CHANNEL] KIND UNIT "
                                                   "LOW_LIMIT LOW HIGH HIGH_LIMIT X Y W H: 9");
    // Numbers stand for devices in interlock pairs, so they cannot name a sensor.
    QTest::newRow("SENSOR number name") << QByteArray("SENSOR 12 pt pressure MPa - - - - 1 1 1 1")
                                        << QStringLiteral("the name 12 is a number");
    QTest::newRow("SENSOR taken name") << QByteArray("SENSOR P1 pt pressure MPa - - - - 1 1 1 1")
                                       << QStringLiteral("the name P1 is taken by line 1");
    // A dot with nothing after it is refused too; a node without a channel is written without the
    // dot.
    QTest::newRow("SENSOR empty channel")
        << QByteArray("SENSOR P2 pt. pressure MPa - - - - 1 1 1 1")
        << QStringLiteral("no node in pt.");
    QTest::newRow("SENSOR no node") << QByteArray("SENSOR P2 .c pressure MPa - - - - 1 1 1 1")
                                    << QStringLiteral("no node in .c");
    // Kinds are matched with their case, as are the conditions of a TRIP.
    QTest::newRow("SENSOR kind") << QByteArray("SENSOR P2 pt Pressure MPa - - - - 1 1 1 1")
                                 << QStringLiteral(
                                        "the kind Pressure is none of pressure, gas, flow, switch");
    QTest::newRow("SENSOR comma limit") << QByteArray("SENSOR P2 pt pressure MPa - 0,5 - - 1 1 1 1")
                                        << QStringLiteral("LOW is not a number: 0,5");
    // A number parser may well accept "nan", but no comparison with it would ever be true, so such
    // a limit could not be reached.
    QTest::newRow("SENSOR nan limit") << QByteArray("SENSOR P2 pt pressure MPa - - nan - 1 1 1 1")
                                      << QStringLiteral("HIGH is not a number: nan");
    // Unset limits are passed over in the comparison: HIGH 0.5 is held against LOW_LIMIT 1, since
    // LOW is a dash.
    QTest::newRow("SENSOR limits fall") << QByteArray("SENSOR P2 pt pressure MPa 1 - 0.5 - 1 1 1 1")
                                        << QStringLiteral("the limits do not rise: HIGH 0.5");
    // Equal limits count as not rising.
    QTest::newRow("SENSOR limits equal") << QByteArray("SENSOR P2 pt pressure MPa - - 5 5 1 1 1 1")
                                         << QStringLiteral("the limits do not rise: HIGH_LIMIT 5");
    QTest::newRow("SENSOR switch limit") << QByteArray("SENSOR S2 ex switch - - - 1 - 1 1 1 1")
                                         << QStringLiteral("a switch takes no limits: HIGH 1");
    QTest::newRow("SENSOR fraction place")
        << QByteArray("SENSOR P2 pt pressure MPa - - - - 1 1.5 1 1")
        << QStringLiteral("Y is not a number: 1.5");
    QTest::newRow("TRIP short") << QByteArray("TRIP P1 H")
                                << QStringLiteral("needs SENSOR CONDITION N...");
    QTest::newRow("TRIP no sensor") << QByteArray("TRIP P9 H 1") << QStringLiteral("no sensor P9");
    QTest::newRow("TRIP condition")
        << QByteArray("TRIP P1 hh 1")
        << QStringLiteral("the condition hh is none of HH, LL, H, L, BAD, "
                          "NO_ANSWER");
    QTest::newRow("TRIP unset limit")
        << QByteArray("TRIP P1 HH 1") << QStringLiteral("P1 has no HH limit");
    QTest::newRow("TRIP BAD pressure")
        << QByteArray("TRIP P1 BAD 1") << QStringLiteral("only a switch is BAD");
    QTest::newRow("TRIP switch limit")
        << QByteArray("TRIP EXH L 1") << QStringLiteral("a switch has no L limit");
    // With no known valve left there is nothing to close, so the whole line is refused and both
    // names are given.
    QTest::newRow("TRIP no valve")
        << QByteArray("TRIP P1 H 7 V1") << QStringLiteral("no VALVE 7, V1");
    // Here the trip is still used with valve 2; the reason tells only what was left out.
    QTest::newRow("TRIP some valves")
        << QByteArray("TRIP P1 H 2 7") << QStringLiteral("no VALVE 7: left out");
    QTest::newRow("SUPPLY short") << QByteArray("SUPPLY P1 2 15")
                                  << QStringLiteral("needs SENSOR N FULL EMPTY");
    QTest::newRow("SUPPLY switch")
        << QByteArray("SUPPLY EXH 2 15 1") << QStringLiteral("EXH is no pressure sensor");
    QTest::newRow("SUPPLY no valve")
        << QByteArray("SUPPLY P1 9 15 1") << QStringLiteral("no device VALVE 9");
    // Hexadecimal is not taken as a number.
    QTest::newRow("SUPPLY hex") << QByteArray("SUPPLY P1 2 0x10 1")
                                << QStringLiteral("FULL is not a number: 0x10");
    QTest::newRow("SUPPLY inverted")
        << QByteArray("SUPPLY P1 2 1 15") << QStringLiteral("FULL 1 is not above EMPTY 15");
    // An empty reason marks a line that must be used whole. NO_ANSWER needs no limit, so it suits
    // a switch as well.
    QTest::newRow("TRIP NO_ANSWER") << QByteArray("TRIP EXH NO_ANSWER 1") << QString();
}

void TestSensorDescription::skippedLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, reason);
    SensorFixture f;
    f.read("SENSOR P1 pt pressure MPa - 0.5 14 - 1 1 1 1\n"
           "SENSOR EXH ex switch - - - - - 1 1 1 1\n" +
           SensorFixture::valves() + line + "\n");
    const QList<SensorDescription::Line> skipped = f.sensors.skippedLines();
    if (reason.isEmpty()) {
        QCOMPARE(skipped.size(), 0);
        return;
    }
    // Exactly one, so the fixed lines themselves must give no reason.
    QCOMPARE(skipped.size(), 1);
    QCOMPARE(skipped[0].skipped, reason);
    QCOMPARE(skipped[0].at.line, 7);
}

void TestSensorDescription::problemsGiveFileAndLine()
{
    SensorFixture f;
    f.read(SensorFixture::valves() + "# sensors\n"
                                     "SENSOR  7   pt pressure MPa - - - - 1 1 1 1\n"
                                     "SUPPLY P1 2 15 1\n");
    QCOMPARE(f.sensors.problems(),
             (QStringList{f.path() + ":6: Skipping SENSOR [7 pt pressure MPa - - - - 1 1 1 1] "
                                     ": the name 7 is a number",
                          f.path() + ":7: Skipping SUPPLY [P1 2 15 1] : no sensor P1"}));
    // The refused sensor still holds position 0, but find() does not give it out.
    QVERIFY(f.sensors.sensors()[0].line.skipped.size() > 0);
    QCOMPARE(f.sensors.find(QStringLiteral("7")), -1);
}

void TestSensorDescription::plantWithoutSensors()
{
    SensorFixture f;
    f.read(SensorFixture::valves());
    QVERIFY(f.sensors.sensors().isEmpty());
    QVERIFY(f.sensors.trips().isEmpty());
    QVERIFY(f.sensors.supplies().isEmpty());
    QVERIFY(f.sensors.problems().isEmpty());
}

QTEST_GUILESS_MAIN(TestSensorDescription)
#include "tst_sensordescription.moc"
