/*
 * Checks how sequence text becomes steps, and which problems are reported when it does not.
 * outline() and texts() flatten the parser's two results, the step tree and the problem list, into
 * strings, so that a table row can hold the text and its whole expected result. The tests with
 * files cover includes, where a step or problem has to name the file it came from. Each test makes
 * its own parser, since problems() is read from the parser after the call.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "procedures/sequenceparser.h"

namespace {

// Steps as "WORD device gas numbers", nested bodies in braces.
QString outline(const QList<SequenceStep> &steps)
{
    QStringList parts;
    for (const SequenceStep &s : steps) {
        // The kind is written as its enum number, so the expected strings fix the order of the
        // enum: 0 for OPEN up to 10 for MESSAGE. Empty fields keep their bars, which is why OPEN
        // V1 gives "0|V1|".
        QStringList items{QString::number(int(s.kind)), s.device, s.gas};
        for (double n : s.numbers)
            items << QString::number(n);
        QString part = items.join(QLatin1Char('|'));
        // Only a repeat has a body worth showing; the recursion puts nested repeats in nested
        // braces.
        if (s.kind == SequenceStep::Repeat)
            part += QStringLiteral("{%1}").arg(outline(s.body));
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

QStringList texts(const QList<SequenceProblem> &problems)
{
    QStringList result;
    for (const SequenceProblem &p : problems)
        result << p.toString();
    return result;
}

// The file is closed, and so flushed, when the function returns, so the parser can read it right
// after.
void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class TestSequenceParser : public QObject
{
    Q_OBJECT

private slots:
    void parsesSteps_data();
    void parsesSteps();
    void reportsFileAndLine_data();
    void reportsFileAndLine();
    void includesRelativeToWorkingDirectory();
    void refusesAFileThatIncludesItself();
    void keepsLineTextForTheJournal();
};

void TestSequenceParser::parsesSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("abortSteps");

    // One line for each kind other than REPEAT. GAS fills both name fields, and MESSAGE keeps its
    // text in the gas field with the device left empty, hence "10||line purged".
    QTest::newRow("every step") << "OPEN V1\nCLOSE V1\nSET M 20\nRAMP M 20 30\nGAS CH1 Ar 5\n"
                                   "DOSE M 2 10\nWAIT 1.5\nWAIT_FLOW M 9 11 60\n"
                                   "CHECK_NO_FLOW M 0.5 30\nMESSAGE \"line purged\"\n"
                                << "0|V1| 1|V1| 2|M||20 3|M||20|30 4|CH1|Ar|5 5|M||2|10 "
                                   "6|||1.5 7|M||9|11|60 8|M||0.5|30 10||line purged"
                                << "";
    // Quotes let a name contain a space and are not part of it. 1e1 is read as a number and
    // printed as 10.
    QTest::newRow("quoted names") << "OPEN \"Ar L1\"\nSET \"MFC Ar\" 1e1"
                                  << "0|Ar L1| 2|MFC Ar||10"
                                  << "";
    // A # starts a comment only outside quotes, so "V#2" stays whole. The lone tab counts as
    // blank, and the carriage return at the end does no harm.
    QTest::newRow("comments and blanks") << "# purge\n\n  OPEN V1 # first\n\t\nOPEN \"V#2\"\r\n"
                                         << "0|V1| 0|V#2|"
                                         << "";
    QTest::newRow("step words in any case") << "open V1\nWait 2"
                                            << "0|V1| 6|||2"
                                            << "";
    // Repeats stay a tree and are not unrolled: the 5 and the 2 are kept as numbers, and MESSAGE
    // after the outer END is back at the top level.
    QTest::newRow("nested repeat")
        << "REPEAT 5\n OPEN V1\n REPEAT 2\n  WAIT 1\n END\n CLOSE V1\nEND\nMESSAGE done"
        << "9|||5{0|V1| 9|||2{6|||1} 1|V1|} 10||done"
        << "";
    // The block goes to abortSteps alone; WAIT 1 after its END follows OPEN V1 directly in the
    // normal steps.
    QTest::newRow("on abort") << "OPEN V1\nON_ABORT\n CLOSE V1\n SET M 0\nEND\nWAIT 1"
                              << "0|V1| 6|||1"
                              << "1|V1| 2|M||0";
}

void TestSequenceParser::parsesSteps()
{
    QFETCH(QString, text);
    SequenceParser parser;
    const Sequence sequence = parser.parseText(text, QStringLiteral("s.seq"));
    // Compared first, so that a row which fails to parse shows the parser's messages and not just
    // a different outline.
    QCOMPARE(texts(parser.problems()), QStringList());
    QTEST(outline(sequence.steps), "steps");
    QTEST(outline(sequence.abortSteps), "abortSteps");
    // The flag tells steps written in the text from having none, so it must be false for the rows
    // without ON_ABORT.
    QCOMPARE(sequence.ownAbortSteps, !sequence.abortSteps.isEmpty());
}

void TestSequenceParser::reportsFileAndLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("problems");

    // The complete list is compared, so a problem too many fails a row just as a missing one does.
    QTest::newRow("unknown step") << "OPEN V1\nSHUT V1"
                                  << QStringList{"s.seq:2: unknown step SHUT"};
    QTest::newRow("missing item") << "\nSET M" << QStringList{"s.seq:2: expected: SET MFC FLOW"};
    QTest::newRow("extra item") << "WAIT 1 2" << QStringList{"s.seq:1: expected: WAIT SECONDS"};
    QTest::newRow("not a number") << "RAMP M 10 1O" << QStringList{"s.seq:1: 1O is not a number"};
    QTest::newRow("hex is not a number")
        << "SET M 0x10" << QStringList{"s.seq:1: 0x10 is not a number"};
    // A refused REPEAT opens no block, so its END is left over and gets a problem of its own.
    QTest::newRow("repeat fraction") << "REPEAT 2.5\nEND"
                                     << QStringList{"s.seq:1: REPEAT takes a whole number from 1 "
                                                    "to 1000",
                                                    "s.seq:2: END without REPEAT or ON_ABORT"};
    QTest::newRow("repeat zero") << "REPEAT 0\nEND"
                                 << QStringList{"s.seq:1: REPEAT takes a whole number from 1 to "
                                                "1000",
                                                "s.seq:2: END without REPEAT or ON_ABORT"};
    // Reported at the line of the REPEAT that was left open, not at the end of the text.
    QTest::newRow("repeat without end")
        << "WAIT 1\nREPEAT 3\nWAIT 1" << QStringList{"s.seq:2: REPEAT without END"};
    QTest::newRow("stray end") << "END" << QStringList{"s.seq:1: END without REPEAT or ON_ABORT"};
    QTest::newRow("abort without end")
        << "ON_ABORT\nCLOSE V1" << QStringList{"s.seq:1: ON_ABORT without END"};
    // One problem only: the refused ON_ABORT still takes the first END, which leaves the second
    // one for REPEAT.
    QTest::newRow("abort inside repeat")
        << "REPEAT 2\nON_ABORT\nEND\nEND" << QStringList{"s.seq:2: ON_ABORT inside a block"};
    QTest::newRow("second abort") << "ON_ABORT\nEND\nON_ABORT\nEND"
                                  << QStringList{"s.seq:3: a second ON_ABORT"};
    // The problem belongs to the INCLUDE line of the including text, as there is no line in the
    // other file to point to.
    QTest::newRow("missing include")
        << "INCLUDE /nonexistent/x.seq" << QStringList{"s.seq:1: cannot read /nonexistent/x.seq"};
}

void TestSequenceParser::reportsFileAndLine()
{
    QFETCH(QString, text);
    SequenceParser parser;
    parser.parseText(text, QStringLiteral("s.seq"));
    QTEST(texts(parser.problems()), "problems");
}

void TestSequenceParser::includesRelativeToWorkingDirectory()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    write(dir.filePath(QStringLiteral("common.seq")), "CLOSE V1\nWAIT x\n");
    // Relative to the working directory, not to the including file.
    write(dir.filePath(QStringLiteral("sub/main.seq")), "OPEN V1\nINCLUDE common.seq\nWAIT 1\n");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    SequenceParser parser;
    const Sequence sequence = parser.parse(QStringLiteral("sub/main.seq"));
    // Put back before the comparisons, because a failing QCOMPARE returns at once and would leave
    // later tests in a directory that is then removed.
    QDir::setCurrent(previous);
    // The step from common.seq stands where the INCLUDE was. WAIT x gives a problem and no step,
    // and parsing goes on with WAIT 1 of main.seq.
    QCOMPARE(outline(sequence.steps), QStringLiteral("0|V1| 1|V1| 6|||1"));
    QCOMPARE(texts(parser.problems()), QStringList{"common.seq:2: x is not a number"});
    QCOMPARE(sequence.steps.at(1).file, QStringLiteral("common.seq"));
    QCOMPARE(sequence.steps.at(1).line, 1);
    QCOMPARE(sequence.name, QStringLiteral("main.seq"));
}

void TestSequenceParser::refusesAFileThatIncludesItself()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.seq"));
    const QString b = dir.filePath(QStringLiteral("b.seq"));
    // The loop goes through a second file: a includes b, and b includes a again.
    write(a, "WAIT 1\nINCLUDE " + b.toUtf8() + "\n");
    write(b, "INCLUDE " + a.toUtf8() + "\nWAIT 2\n");
    SequenceParser parser;
    const Sequence sequence = parser.parse(a);
    QCOMPARE(outline(sequence.steps), QStringLiteral("6|||1 6|||2"));
    QCOMPARE(texts(parser.problems()), QStringList{b + ":1: " + a + " includes itself"});
}

void TestSequenceParser::keepsLineTextForTheJournal()
{
    SequenceParser parser;
    const Sequence sequence =
        parser.parseText(QStringLiteral("  SET   \"MFC Ar\"\t20   # slowly"), QStringLiteral("s"));
    // Indentation and comment are gone and each run of blanks is one space, but the quotes stay,
    // so that the name can still be told from the number.
    QCOMPARE(sequence.steps.first().text, QStringLiteral("SET \"MFC Ar\" 20"));
}

QTEST_GUILESS_MAIN(TestSequenceParser)
#include "tst_sequenceparser.moc"
