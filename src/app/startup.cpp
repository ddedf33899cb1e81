/*
 * Works out from the arguments what the program is to do, answers the requests that need no
 * window, and turns settings into the log's limits and the configuration path. The first request
 * found decides, whereas the last of -j and -e counts. The argument functions work on a plain
 * list, before any application object exists; answerStartupRequest() makes its own. The command
 * line has to be parsed into the settings before configFilePath() is asked, since it looks up -c
 * and -config there.
 */
#include "app/startup.h"

#include <cmath>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QTranslator>

#include "app/logmessage.h"
#include "app/messagelog.h"
#include "app/configproblems.h"
#include "config/config.h"
#include "config/strictnumber.h"

namespace {

bool hasKey(const Config &settings, const QString &key)
{
    // value() cannot tell a missing key from an empty value; a sentinel can.
    const QString missing = QStringLiteral("\x01missing");
    return settings.value(key, missing) != missing;
}

QString usageText()
{
    // The whole text is one translation key: after a change of wording here the translation needs
    // the same change, or the English text is shown.
    return QCoreApplication::translate(
        "Usage", "Usage: Plumvane [-c FILE | -config FILE] [-e | -j] [-OPTION [VALUE]]...\n"
                 "The operator's panel of a gas-supply plant, a node on a Kavix server.\n"
                 "\n"
                 "  -c FILE, -config FILE  read this configuration file instead of\n"
                 "                         Plumvane.cfg beside the executable; a relative\n"
                 "                         name is taken from the working directory, the\n"
                 "                         last -c counts and -config wins over -c\n"
                 "  -j                     Japanese interface (the default)\n"
                 "  -e                     English interface; the last -j or -e decides\n"
                 "  -h, --help             print this text and exit\n"
                 "  --version              print the version and exit\n"
                 "  --check-config         print the problems of the configuration file\n"
                 "                         (-c, -config) and exit: status 0 when there\n"
                 "                         are none, 1 when there are, 2 when it cannot\n"
                 "                         be read\n"
                 "  --check-sequence FILE  check a sequence file over the plant of the\n"
                 "                         configuration (-c, -config) with every valve\n"
                 "                         closed, print the verdict and exit: status 0\n"
                 "                         without problems, 1 with, 2 when the\n"
                 "                         configuration cannot be read\n"
                 "\n"
                 "Every other argument that begins with \"-\" is stored as a setting named\n"
                 "after it, dash included, with the argument that follows as its value\n"
                 "(unless that begins with \"-\" too, other than a negative number): the\n"
                 "program looks none of them up, and -KAVIX_IP 10.0.0.1 does not change the\n"
                 "file's KAVIX_IP. Qt's own options (-platform, -style, ...) go to Qt.\n"
                 "The logs are written to the working directory.\n");
}

// The setting's number when `fits` takes it; else the default, and the log
// says why.
double numberSetting(const Config &settings, const QString &key, bool (*fits)(double),
                     const QString &expected, double defaultValue)
{
    const QString missing = QStringLiteral("\x01missing");
    const QString text = settings.value(key, missing);
    // An absent setting takes the default without a log line; one that is present but empty goes
    // on to the number check.
    if (text == missing)
        return defaultValue;
    const std::optional<double> number = strictNumber(text);
    if (number && fits(*number))
        return *number;
    // applyMessageLogSettings() gets here before it calls setRotation(), so this line is still
    // written under the earlier limits.
    logMessage(QStringLiteral("Ignoring %1 [%2]: not %3; using %4")
                   .arg(key, text, expected)
                   .arg(defaultValue));
    return defaultValue;
}

// Qt keeps only a pointer to the translator, so the caller's object has to live until the last
// text is translated.
void installTranslation(QTranslator &translator)
{
    if (japaneseRequested(QCoreApplication::arguments()) &&
        translator.load(QStringLiteral(":Plumvane_ja_JP")))
        QCoreApplication::installTranslator(&translator);
}

int checkConfig(int argc, char **argv)
{
    config.parseCommandLine(argc, argv);
    const QString path = configFilePath(config, QCoreApplication::applicationDirPath());
    QTextStream out(stdout);
    if (!config.readFile(path)) {
        // The error goes to stderr, so that stdout carries nothing but the problem lines and their
        // count.
        QTextStream(stderr) << QCoreApplication::translate(
                                   "Usage", "Cannot open the configuration file \"%1\".")
                                   .arg(path)
                            << '\n';
        return 2;
    }
    const ConfigProblems problems = ConfigProblems::of(config);
    for (const QString &line : problems.messages())
        out << line << '\n';
    out << configProblemCount(problems.count()) << '\n';
    return problems.isEmpty() ? 0 : 1;
}

} // namespace

void applyMessageLogSettings(const Config &settings)
{
    // Used both as the bytes in a megabyte and as the upper limit, 1048576 megabytes. Being
    // constexpr, it needs no capture in the lambda, which could not become the plain function
    // pointer `fits` with one.
    constexpr double mebibyte = 1024 * 1024;
    // Up to a terabyte; a millionth of a megabyte is a line or so a file.
    const double maxMb = numberSetting(
        settings, QStringLiteral("LOG_MAX_MB"), [](double mb) { return mb > 0 && mb <= mebibyte; },
        QStringLiteral("a number of megabytes above 0"), MessageLog::defaultMaxBytes / mebibyte);
    // NaN and infinity fail these comparisons too, so the conversion to int below is within range.
    const double keep = numberSetting(
        settings, QStringLiteral("LOG_KEEP"),
        [](double n) { return n >= 0 && n <= 1000 && n == std::floor(n); },
        QStringLiteral("a whole number from 0 to 1000"), MessageLog::defaultKeep);
    // Fractions of a byte are cut off: 1.5 megabytes give 1572864, but 0.0000001 would give 0,
    // which turns rotation off, so the least is 1.
    messageLog().setRotation(qMax<qint64>(1, qint64(maxMb * mebibyte)), int(keep));
}

QString configProblemCount(qsizetype count)
{
    if (count == 0)
        return QCoreApplication::translate("Usage", "No configuration problems");
    if (count == 1)
        return QCoreApplication::translate("Usage", "1 configuration problem");
    // The number goes in after the lookup, which needs the fixed text with its %1 to find the
    // translation.
    return QCoreApplication::translate("Usage", "%1 configuration problems").arg(count);
}

// Returned by reference, so that main() can fill it by assigning to the call.
ConfigFileUse &configFileUse()
{
    static ConfigFileUse use;
    return use;
}

bool configFileNamed(const Config &settings)
{
    return hasKey(settings, QStringLiteral("-c")) || hasKey(settings, QStringLiteral("-config"));
}

QString configFilePath(const Config &settings, const QString &applicationDir)
{
    // canonicalFilePath() gives an empty string when the file does not exist, so without -c or
    // -config the path may be empty.
    QString path = QFileInfo(QDir(applicationDir).filePath(QStringLiteral("Plumvane.cfg")))
                       .canonicalFilePath();
    if (hasKey(settings, QStringLiteral("-c")))
        path = settings.value(QStringLiteral("-c"), path);
    // Looked up last so that it wins: -c a.cfg and -config b.cfg together give b.cfg.
    if (hasKey(settings, QStringLiteral("-config")))
        path = settings.value(QStringLiteral("-config"), path);
    return path;
}

// Starts after the program's name; "-j -e" gives English, "-e -j" Japanese.
bool japaneseRequested(const QStringList &arguments)
{
    bool japanese = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("-j"))
            japanese = true;
        else if (arguments.at(i) == QLatin1String("-e"))
            japanese = false;
    }
    return japanese;
}

// Reads argv itself because main() asks before there is an application object, which
// QCoreApplication::arguments() needs.
QStringList argumentList(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    return arguments;
}

// The order of the arguments decides: "--version --help" prints the version. Arguments not known
// here are passed over, and main() looks for a sequence check before it calls this.
StartupRequest startupRequest(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return StartupRequest::PrintHelp;
        if (argument == QLatin1String("--version"))
            return StartupRequest::PrintVersion;
        if (argument == QLatin1String("--check-config"))
            return StartupRequest::CheckConfig;
        if (argument == QLatin1String("--choose-config"))
            return StartupRequest::ChooseConfig;
    }
    return StartupRequest::RunPanel;
}

QString programVersion()
{
    // The macro has to be a quoted string literal, since QStringLiteral takes nothing else.
    return QStringLiteral(PLUMVANE_VERSION);
}

// Whatever is neither CheckConfig nor PrintHelp prints the version, so the caller has to deal with
// RunPanel and ChooseConfig first, as main() does.
int answerStartupRequest(StartupRequest request, int argc, char **argv)
{
    // The core application needs no display, and it has to exist before the translation is
    // installed and the executable's directory is asked for.
    QCoreApplication application(argc, argv);
    QTranslator translator;
    installTranslation(translator);
    if (request == StartupRequest::CheckConfig)
        return checkConfig(argc, argv);
    QString text = QStringLiteral("Plumvane ") + programVersion() + QLatin1Char('\n');
    if (request == StartupRequest::PrintHelp)
        text = usageText();
    QTextStream(stdout) << text;
    return 0;
}
