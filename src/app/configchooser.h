#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// What the desktop's launcher offers when no configuration file was found:
// the demo plant, or a configuration file to open.
class ConfigChooser
{
    Q_DECLARE_TR_FUNCTIONS(ConfigChooser)

public:
    static const QString demoChoice;

    explicit ConfigChooser(const QStringList &searched);

    // demoChoice, the file opened, or an empty string when cancelled.
    QString choose() const;

    // "--choose-config FILE...": prints the choice; exit status 1 when cancelled.
    static int run(int argc, char **argv);

private:
    QString openFile() const;

    QStringList searched;
};
