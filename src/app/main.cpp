#include <QApplication>
#include <QTranslator>

#include "app/startup.h"
#include "config/config.h"
#include "window/body.h"

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    config.parseCommandLine(argc, argv);
    const QString path = configFilePath(config, QCoreApplication::applicationDirPath());
    config.readFile(path);

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);

    QTranslator translator;
    if (japaneseRequested(arguments) &&
        translator.load(QStringLiteral(":Plumvane_ja_JP"), QCoreApplication::applicationDirPath()))
        QCoreApplication::installTranslator(&translator);

    Body body;
    return application.exec();
}
