/*
 * Checks the dry run of sequences: a parsed text is followed step by step against a plant
 * description, and the problems are compared as text. The checker keeps track of which valves
 * would be open, so a verdict depends on the steps before it as well as on the start state. The
 * tests go outwards in layers, from the checker through the function that prints the verdict to
 * the program itself. The plant is built once and shared, while each case makes its own parser and
 * checker.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include "config/config.h"
#include "plant/plantdescription.h"
#include "procedures/sequencecheckcommand.h"
#include "procedures/sequencechecker.h"
#include "procedures/sequenceparser.h"

namespace {

// Ar and N2 lines into a manifold and out through one valve. Ar and N2
// are exclusive; the outlet opens only while gas flows through the Ar valve.
const char plantText[] = "VALVE 1 \"0 0 1 1\" Ar 1.0 L1 vb1 1 10 0 1 1\n"
                         "VALVE 2 \"1 0 1 1\" N2 1.0 L2 vb1 2 20 0 1 1\n"
                         "VALVE 3 \"2 0 1 1\" Mix 1.0 Out vb1 3 15 30 1 1\n"
                         "MFC 1 \"0 0 1 1\" Ar 1.0 \"MFC Ar\" mfcs 1 10 10 1 1 200 0.02\n"
                         "MFC 2 \"1 0 1 1\" N2 1.0 MFC-N2 mfcs 2 20 10 1 1 200 0.02\n"
                         "NODE 1 Mix 1.0 Manifold 15 20 1 1\n"
                         "CONNECT VALVE 1 MFC 1\n"
                         "CONNECT VALVE 2 MFC 2\n"
                         "CONNECT MFC 1 NODE 1\n"
                         "CONNECT MFC 2 NODE 1\n"
                         "CONNECT NODE 1 VALVE 3\n"
                         "EXCLUSIVE 1 2\n"
                         "COND_TO_OPEN 3 1 ON\n"
                         "KAVIX_CH CH1 VALVE 3\n";

QStringList texts(const QList<SequenceProblem> &problems)
{
    // Each text starts with the sequence's name and the line, such as "s:1:", so the comparison
    // covers place and order too.
    QStringList result;
    for (const SequenceProblem &p : problems)
        result << p.toString();
    return result;
}

} // namespace

class TestSequenceChecker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void checks_data();
    void checks();
    void startsFromThePresentState();
    void commandPrintsTheVerdict();
    void programChecksTheDemoSequences_data();
    void programChecksTheDemoSequences();

private:
    QTemporaryDir dir;
    PlantDescription plant;
};

void TestSequenceChecker::initTestCase()
{
    const QString path = dir.filePath(QStringLiteral("plant.cfg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(plantText);
    file.close();
    Config settings;
    QVERIFY(settings.readFile(path));
    plant = PlantDescription::fromConfig(settings);
    // Three valves, two controllers and a node; the other lines only relate them to each other.
    QCOMPARE(plant.devices().size(), 6);
    // A skipped rule would make the interlock rows test nothing, so every line has to be
    // understood.
    QCOMPARE(plant.skippedLines().size(), 0);
}

void TestSequenceChecker::checks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("problems");

    // The Ar valve closes while the outlet is open, and that is no problem: the condition counts
    // for opening the outlet, not for keeping it open.
    QTest::newRow("a good purge") << "OPEN \"Ar L1\"\nSET \"MFC Ar\" 20\nOPEN \"Mix Out\"\n"
                                     "REPEAT 5\n CLOSE \"Ar L1\"\n WAIT 2\n OPEN \"Ar L1\"\nEND\n"
                                     "WAIT_FLOW \"MFC Ar\" 18 22 30\nCHECK_NO_FLOW MFC-N2 0.5 10\n"
                                     "MESSAGE \"done\"\nON_ABORT\n CLOSE \"Mix Out\"\nEND"
                                  << QStringList();
    // A problem does not end the check; the second line is reported as well.
    QTest::newRow("unknown name") << "OPEN \"Ar L9\"\nSET MFC-Xe 1"
                                  << QStringList{"s:1: no device is named Ar L9",
                                                 "s:2: no device is named MFC-Xe"};
    // A node has a name but can be neither opened nor set.
    QTest::newRow("wrong kind") << "OPEN MFC-N2\nSET \"Ar L1\" 5\nOPEN Manifold"
                                << QStringList{"s:1: MFC-N2 is not a valve",
                                               "s:2: Ar L1 is not a mass-flow controller",
                                               "s:3: Manifold is not a valve"};
    // Whether 0 is allowed depends on the step: a set point and a ramp time may be 0, a wait and a
    // dose may not.
    QTest::newRow("numbers out of range")
        << "SET MFC-N2 -1\nWAIT 0\nRAMP MFC-N2 10 90000\nDOSE MFC-N2 0 5\nWAIT_FLOW MFC-N2 5 2 9"
        << QStringList{"s:1: -1 is out of range (0 to 1e+06)",
                       "s:2: 0 is out of range (more than 0, at most 86400)",
                       "s:3: 90000 is out of range (0 to 86400)",
                       "s:4: 0 is out of range (more than 0, at most 1e+06)",
                       "s:5: the low end 5 is above the high end 2"};
    // Without a given start state the valves count as closed, so the outlet's condition fails.
    QTest::newRow("interlock refuses")
        << "OPEN \"Mix Out\""
        << QStringList{"s:1: the interlocks of Mix Out do not allow it to "
                       "open here"};
    QTest::newRow("interlock after a close")
        << "OPEN \"Ar L1\"\nOPEN \"Mix Out\"\nCLOSE \"Ar L1\"\nOPEN \"Mix Out\""
        << QStringList{"s:4: the interlocks of Mix Out do not allow it to open here"};
    // The first round passes but leaves Ar closed, so the second one fails. The checker must
    // follow more than one round, yet report the line only once.
    QTest::newRow("interlock lost in a later round")
        << "OPEN \"Ar L1\"\nREPEAT 3\n OPEN \"Mix Out\"\n CLOSE \"Ar L1\"\nEND"
        << QStringList{"s:3: the interlocks of Mix Out do not allow it to open here"};
    QTest::newRow("exclusive partners") << "OPEN \"Ar L1\"\nOPEN \"N2 L2\"\nOPEN \"Ar L1\""
                                        << QStringList{"s:2: N2 L2 would open while Ar L1, "
                                                       "exclusive with it, is open",
                                                       "s:3: Ar L1 would open while N2 L2, "
                                                       "exclusive with it, is open"};
    // Exclusivity looks at what is open now, not at what has been open before.
    QTest::newRow("closed partner")
        << "OPEN \"Ar L1\"\nCLOSE \"Ar L1\"\nOPEN \"N2 L2\"" << QStringList();
    // The first line leaves the Ar valve open. In the second the outlet's condition therefore
    // holds, and only the exclusive pair is left to report.
    QTest::newRow("gas through a channel")
        << "GAS CH1 Ar 10\nGAS CH1 N2 10\nGAS CH9 Ar 1\nGAS CH1 Xe 1"
        // The outlet comes first on the path, before the Ar valve opens.
        << QStringList{"s:1: the interlocks of Mix Out do not allow it to open here",
                       "s:2: N2 L2 would open while Ar L1, exclusive with it, is open",
                       "s:3: no channel is named CH9", "s:4: channel CH1 cannot flow the gas Xe"};
    // The abort steps are checked against what the main steps leave open, here the Ar valve.
    QTest::newRow("abort steps") << "OPEN \"Ar L1\"\nON_ABORT\n OPEN \"N2 L2\"\n SET X 0\nEND"
                                 << QStringList{"s:3: N2 L2 would open while Ar L1, exclusive "
                                                "with it, is open",
                                                "s:4: no device is named X"};
}

void TestSequenceChecker::checks()
{
    QFETCH(QString, text);
    SequenceParser parser;
    const Sequence sequence = parser.parseText(text, QStringLiteral("s"));
    // The text must parse cleanly, so that the problems compared below come from the checker
    // alone.
    QCOMPARE(texts(parser.problems()), QStringList());
    SequenceChecker checker(plant);
    QTEST(texts(checker.check(sequence)), "problems");
}

void TestSequenceChecker::startsFromThePresentState()
{
    SequenceParser parser;
    const Sequence sequence = parser.parseText(QStringLiteral("OPEN \"Mix Out\""), "s");
    SequenceChecker checker(plant);
    // One entry per device, in the order of the description, not just per valve; they start out as
    // false.
    QList<bool> on(plant.devices().size());
    on[0] = true; // Ar L1
    // With Ar open from the start, the same single step passes that the row "interlock refuses"
    // reports.
    checker.setStartState(on);
    QCOMPARE(texts(checker.check(sequence)), QStringList());
}

void TestSequenceChecker::commandPrintsTheVerdict()
{
    const QString good = dir.filePath(QStringLiteral("good.seq"));
    const QString bad = dir.filePath(QStringLiteral("bad.seq"));
    QFile goodFile(good);
    QVERIFY(goodFile.open(QIODevice::WriteOnly));
    goodFile.write("OPEN \"Ar L1\"\n");
    goodFile.close();
    QFile badFile(bad);
    QVERIFY(badFile.open(QIODevice::WriteOnly));
    badFile.write("WAIT 1\nWAIT\nOPEN \"Mix Out\"\n");
    badFile.close();

    QString text;
    QTextStream out(&text);
    QVERIFY(checkSequenceFile(good, plant, out));
    QCOMPARE(text, good + ": no problems\n");
    // The stream writes into this string, so it is emptied to leave only the second verdict.
    text.clear();
    QVERIFY(!checkSequenceFile(bad, plant, out));
    QCOMPARE(text, bad + ":2: expected: WAIT SECONDS\n" + bad +
                       ":3: the interlocks of Mix Out do not allow it to open here\n" + bad +
                       ": problems: 2\n");
}

void TestSequenceChecker::programChecksTheDemoSequences_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("lastLine");

    QTest::newRow("purge") << "sequences/ar-line-purge.seq" << 0
                           << "sequences/ar-line-purge.seq: no problems";
    QTest::newRow("fill") << "sequences/chamber-fill.seq" << 0
                          << "sequences/chamber-fill.seq: no problems";
    // A file that cannot be found counts as one problem and gives exit code 1, like a bad
    // sequence.
    QTest::newRow("missing") << "sequences/none.seq" << 1 << "sequences/none.seq: problems: 1";
}

// As the operator runs it, from the demo's folder.
void TestSequenceChecker::programChecksTheDemoSequences()
{
    QFETCH(QString, file);
    QProcess program;
    // The sequence and the configuration are given as relative paths and are found only from this
    // folder. Both macros must expand to string literals, as they are joined with the rest of the
    // path.
    program.setWorkingDirectory(QStringLiteral(PLUMVANE_SOURCE_DIR "/examples/demo"));
    program.start(QStringLiteral(PLUMVANE_BINARY_DIR "/Plumvane"),
                  {"--check-sequence", file, "-c", "Plumvane.cfg", "-e"});
    // Also fails if the program could not be started; 30 s is the limit for the whole run.
    QVERIFY(program.waitForFinished(30000));
    // Empty parts are dropped, or the final line break would make the last line an empty one.
    const QStringList lines =
        QString::fromUtf8(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    // Only the last line is compared, so other output before the verdict does no harm.
    QTEST(lines.last(), "lastLine");
    QTEST(program.exitCode(), "exitCode");
}

QTEST_GUILESS_MAIN(TestSequenceChecker)
#include "tst_sequencechecker.moc"
