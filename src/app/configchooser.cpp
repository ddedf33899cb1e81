/*
 * Asks which configuration to start with and prints the answer on standard output. run() sets up
 * the application, loads Japanese texts if requested, collects the searched paths from the
 * arguments and calls choose(). That loops between the question box and openFile() until there is
 * an answer or a cancel. An empty string means cancelled and becomes exit status 1.
 */
#include "app/configchooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>
#include <QTranslator>

#include "app/startup.h"

const QString ConfigChooser::demoChoice = QStringLiteral("demo");

ConfigChooser::ConfigChooser(const QStringList &searched) : searched(searched) {}

QString ConfigChooser::choose() const
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Plumvane"),
                    tr("No configuration file was found:\n%1\n\n"
                       "Run the demo plant, or open a configuration file?")
                        .arg(searched.join(QLatin1Char('\n'))));
    QPushButton *demo = box.addButton(tr("Run the Demo"), QMessageBox::AcceptRole);
    QPushButton *open = box.addButton(tr("Open Configuration File..."), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(demo);
    // A file dialog left without a file asks again.
    for (;;) {
        box.exec();
        if (box.clickedButton() == demo)
            return demoChoice;
        // Cancel and closing the box both end here, as the box's Cancel button also serves Escape.
        if (box.clickedButton() != open)
            return {};
        const QString file = openFile();
        if (!file.isEmpty())
            return file;
    }
}

QString ConfigChooser::openFile() const
{
    QFileDialog dialog(nullptr, tr("Open Configuration File"), QDir::homePath(),
                       tr("Configuration files (*.cfg);;All files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Gives an empty string rather than failing on an empty list, and choose() then asks again.
    return dialog.selectedFiles().value(0);
}

int ConfigChooser::run(int argc, char **argv)
{
    QApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const bool japanese = japaneseRequested(arguments);
    // Both translators are locals that must live until choose() returns; one that fails to load is
    // not installed and its texts stay untranslated.
    QTranslator qtTranslator;
    if (japanese && qtTranslator.load(QStringLiteral("qtbase_ja"),
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);
    QTranslator translator;
    if (japanese && translator.load(QStringLiteral(":Plumvane_ja_JP")))
        QCoreApplication::installTranslator(&translator);

    // The files looked for follow the option, up to the panel's own options.
    QStringList searched;
    // With --choose-config a.cfg b.cfg -x the list becomes a.cfg and b.cfg.
    for (qsizetype i = arguments.indexOf(QLatin1String("--choose-config")) + 1;
         i < arguments.size() && !arguments.at(i).startsWith(QLatin1Char('-')); ++i)
        searched << arguments.at(i);
    const QString choice = ConfigChooser(searched).choose();
    if (choice.isEmpty())
        return 1;
    // The demo word is not confused with a file, since the dialog returns absolute paths. The
    // temporary stream flushes at the end of the statement.
    QTextStream(stdout) << choice << '\n';
    return 0;
}
