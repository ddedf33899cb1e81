#pragma once

#include <QString>
#include <QStringList>

class Config;

// The configuration file to read: "Plumvane.cfg" beside the executable
// (links followed), unless "-c" or, above it, "-config" names another.
QString configFilePath(const Config &settings, const QString &applicationDir);

// The last "-j" or "-e" among the arguments decides; Japanese by default.
bool japaneseRequested(const QStringList &arguments);
