#pragma once

#include <QString>
#include <QStringList>

class Config;

// What the command line asks for instead of the panel.
enum class StartupRequest { RunPanel, PrintHelp, PrintVersion, CheckConfig, ChooseConfig };

// The configuration file to read: "Plumvane.cfg" beside the executable
// (links followed), unless "-c" or, above it, "-config" names another.
QString configFilePath(const Config &settings, const QString &applicationDir);

// The configuration file start-up chose, whether "-c" or "-config" named
// it, and whether it could be read: the window reports it.
struct ConfigFileUse
{
    QString path;
    bool named = false;
    bool read = false;
};
ConfigFileUse &configFileUse();

// The message log's rotation from LOG_MAX_MB (megabytes, 100) and LOG_KEEP
// (older files kept, 5); a value that is not a number in range is reported
// in the log and the default kept.
void applyMessageLogSettings(const Config &settings);

// "-c" or "-config" is among the settings.
bool configFileNamed(const Config &settings);

// The last "-j" or "-e" among the arguments decides; Japanese by default.
bool japaneseRequested(const QStringList &arguments);

// The argument vector as text (UTF-8).
QStringList argumentList(int argc, char **argv);

// "--help" or "-h", "--version", "--check-config", "--choose-config" (the
// desktop launcher's dialog): the first of them decides.
StartupRequest startupRequest(const QStringList &arguments);

// "N configuration problems", in the installed language.
QString configProblemCount(qsizetype count);

// The version of the project, one source for the program and its package.
QString programVersion();

// Prints the usage text (in the chosen language), "Plumvane VERSION" or the
// configuration's problems, and returns the exit status: for the problems 0
// when there are none, 1 when there are, 2 when the file cannot be read.
// Needs no display: no window is made.
int answerStartupRequest(StartupRequest request, int argc, char **argv);
