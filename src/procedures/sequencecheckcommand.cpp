/*
 * Checks one sequence file from the command line, without a window. checkSequenceCommand takes the
 * file name that follows the option, reads the configuration and hands both to checkSequenceFile,
 * which joins the parser's and the checker's findings into one printed list. The exit status tells
 * the outcomes apart: 0 for no problem, 1 for problems in the sequence, 2 when the check could not
 * be made.
 */
#include "procedures/sequencecheckcommand.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTranslator>

#include "app/startup.h"
#include "config/config.h"
#include "plant/plantdescription.h"
#include "procedures/sequencechecker.h"
#include "procedures/sequenceparser.h"

namespace {

const QLatin1String option("--check-sequence");

} // namespace

// The match is exact, so "--check-sequence=FILE" does not count: the file has to be an argument of
// its own, right after the option.
bool sequenceCheckRequested(const QStringList &arguments)
{
    return arguments.contains(option);
}

bool checkSequenceFile(const QString &path, const PlantDescription &plant, QTextStream &out)
{
    SequenceParser parser;
    const Sequence sequence = parser.parse(path);
    QList<SequenceProblem> problems = parser.problems();
    SequenceChecker checker(plant);
    // The checker runs even after parse errors, over the steps that could be read, so one call
    // reports both kinds.
    problems << checker.check(sequence);
    for (const SequenceProblem &p : std::as_const(problems))
        out << p.toString() << '\n';
    if (problems.isEmpty())
        out << QCoreApplication::translate("SequenceCheck", "%1: no problems").arg(path) << '\n';
    else
        out << QCoreApplication::translate("SequenceCheck", "%1: problems: %2")
                   .arg(path)
                   .arg(problems.size())
            << '\n';
    out.flush();
    return problems.isEmpty();
}

int checkSequenceCommand(int argc, char **argv)
{
    // Comes first: applicationDirPath() and installTranslator() need the application object.
    QCoreApplication application(argc, argv);
    const QStringList arguments = argumentList(argc, argv);
    QTranslator translator;
    if (japaneseRequested(arguments) &&
        translator.load(QStringLiteral(":Plumvane_ja_JP"), QCoreApplication::applicationDirPath()))
        QCoreApplication::installTranslator(&translator);
    QTextStream out(stdout);
    const qsizetype at = arguments.indexOf(option);
    if (at + 1 >= arguments.size()) {
        out << QCoreApplication::translate("SequenceCheck",
                                           "--check-sequence needs a sequence file")
            << '\n';
        return 2;
    }
    // Has to precede configFilePath(), which works from what config holds by then.
    config.parseCommandLine(argc, argv);
    const QString path = configFilePath(config, QCoreApplication::applicationDirPath());
    if (!config.readFile(path)) {
        out << QCoreApplication::translate("SequenceCheck", "cannot read the configuration %1")
                   .arg(path)
            << '\n';
        return 2;
    }
    return checkSequenceFile(arguments.at(at + 1), PlantDescription::fromConfig(config), out) ? 0
                                                                                              : 1;
}
