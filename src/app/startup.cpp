#include "app/startup.h"

#include <QDir>
#include <QFileInfo>

#include "config/config.h"

namespace {

bool hasKey(const Config &settings, const QString &key)
{
    // value() cannot tell a missing key from an empty value; a sentinel can.
    const QString missing = QStringLiteral("\x01missing");
    return settings.value(key, missing) != missing;
}

} // namespace

QString configFilePath(const Config &settings, const QString &applicationDir)
{
    QString path =
        QFileInfo(QDir(applicationDir).filePath(QStringLiteral("Plumvane.cfg"))).canonicalFilePath();
    if (hasKey(settings, QStringLiteral("-c")))
        path = settings.value(QStringLiteral("-c"), path);
    if (hasKey(settings, QStringLiteral("-config")))
        path = settings.value(QStringLiteral("-config"), path);
    return path;
}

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
