/*
 * Checks how ALARM_PRIORITY lines decide the priority of an alarm, looked up by device name and
 * kind. Each test slot runs once per row of the table that its _data partner fills, and a row
 * carries the input lines and the expected result. One table covers the lookup, from the defaults
 * through lines for one device to lines with a star. The other covers lines that are skipped with
 * a message. Rows share no state, since each run parses its own lines.
 */
#include <QtTest>

#include "alarms/alarmpriorities.h"

// Qt Test stores the values of a column by meta type, so the enum has to be declared before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(AlarmTransition::Priority)

class TestAlarmPriorities : public QObject
{
    Q_OBJECT

private slots:
    void priorityOf_data();
    void priorityOf();
    void unusableLinesAreSkipped_data();
    void unusableLinesAreSkipped();
};

void TestAlarmPriorities::priorityOf_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<AlarmTransition::Priority>("priority");
    using P = AlarmTransition::Priority;

    QTest::newRow("default flow") << QStringList{} << "MFC1"
                                  << "flow" << P::High;
    QTest::newRow("default answer") << QStringList{} << "MFC1"
                                    << "answer" << P::Medium;
    QTest::newRow("default link") << QStringList{} << "127.0.0.1:6057"
                                  << "link" << P::High;
    QTest::newRow("own line") << QStringList{"MFC1 flow Low"} << "MFC1"
                              << "flow" << P::Low;
    QTest::newRow("other device keeps default") << QStringList{"MFC1 flow Low"} << "MFC2"
                                                << "flow" << P::High;
    QTest::newRow("other kind keeps default") << QStringList{"MFC1 flow Low"} << "MFC1"
                                              << "answer" << P::Medium;
    QTest::newRow("star") << QStringList{"* answer High"} << "V3"
                          << "answer" << P::High;
    // The star line comes last here, so order alone would give High. Low shows that a line naming
    // the device outranks a star.
    QTest::newRow("own line beats star, either order")
        << QStringList{"V3 answer Low", "* answer High"} << "V3"
        << "answer" << P::Low;
    // Between two lines for the same name and kind, order does decide: Low is read first, then
    // replaced by Medium.
    QTest::newRow("later line wins") << QStringList{"V3 answer Low", "V3 answer Medium"} << "V3"
                                     << "answer" << P::Medium;
    // Kind and priority are the last two words and the rest is the name, so "Ar L1 flow Medium"
    // splits into "Ar L1", flow and Medium.
    QTest::newRow("name with blanks") << QStringList{"Ar L1 flow Medium"} << "Ar L1"
                                      << "flow" << P::Medium;
    QTest::newRow("quoted name") << QStringList{"\"Ar L1\" flow Low"} << "Ar L1"
                                 << "flow" << P::Low;
    QTest::newRow("words in any case") << QStringList{"MFC1 FLOW low"} << "MFC1"
                                       << "flow" << P::Low;
    // The default depends on the kind, not just the device: for the same GD1, hh gives High and h
    // gives Medium.
    QTest::newRow("default sensor HH") << QStringList{} << "GD1"
                                       << "hh" << P::High;
    QTest::newRow("default sensor H") << QStringList{} << "GD1"
                                      << "h" << P::Medium;
    QTest::newRow("default supply low") << QStringList{} << "P-Ar"
                                        << "supply-low" << P::Medium;
    QTest::newRow("default supply empty") << QStringList{} << "P-Ar"
                                          << "supply-empty" << P::High;
    QTest::newRow("sensor kind of a line") << QStringList{"GD1 H High", "* LL Low"} << "GD1"
                                           << "h" << P::High;
    QTest::newRow("sensor kind for every sensor") << QStringList{"GD1 H High", "* LL Low"}
                                                  << "P-Ar"
                                                  << "ll" << P::Low;
    // A star line for link has no effect; if it counted, the result would be Low.
    QTest::newRow("link is not configurable") << QStringList{"* link Low"} << "127.0.0.1:6057"
                                              << "link" << P::High;
}

void TestAlarmPriorities::priorityOf()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(AlarmTransition::Priority, priority);

    QStringList problems;
    const AlarmPriorities priorities = AlarmPriorities::fromLines(lines, &problems);
    QCOMPARE(priorities.of(name, kind), priority);
}

void TestAlarmPriorities::unusableLinesAreSkipped_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("problem");

    QTest::newRow("too short") << "MFC1 flow"
                               << "Skipping ALARM_PRIORITY [MFC1 flow] : needs NAME KIND PRIORITY";
    QTest::newRow("unknown kind")
        << "MFC1 pressure High"
        << "Skipping ALARM_PRIORITY [MFC1 pressure High] : the kind is flow, answer, hh, h, l, "
           "ll, bad, supply-low or supply-empty";
    // The three blanks after MFC1 come back as one in the message, so the line is quoted with its
    // blanks reduced.
    QTest::newRow("unknown priority")
        << "MFC1   flow Urgent"
        << "Skipping ALARM_PRIORITY [MFC1 flow Urgent] : the priority is High, Medium or Low";
}

void TestAlarmPriorities::unusableLinesAreSkipped()
{
    QFETCH(QString, line);
    QFETCH(QString, problem);

    QStringList problems;
    const AlarmPriorities priorities =
        AlarmPriorities::fromLines({line, "MFC2 flow Low"}, &problems);
    // Comparing the whole list also proves that the good second line adds no message.
    QCOMPARE(problems, QStringList{problem});
    // The lines after it still count; the defaults stand for the rest.
    QCOMPARE(priorities.of("MFC2", "flow"), AlarmTransition::Low);
    // Nothing of a skipped line may stick: after "MFC1 flow Urgent", MFC1 flow is still at its
    // default, High.
    QCOMPARE(priorities.of("MFC1", "flow"), AlarmTransition::High);
}

QTEST_GUILESS_MAIN(TestAlarmPriorities)
#include "tst_alarmpriorities.moc"
