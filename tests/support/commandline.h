#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include "config/config.h"

// Settings as the program would store them for this argument vector.
inline Config configFromArguments(const QStringList &args)
{
    QList<QByteArray> bytes;
    for (const QString &a : args)
        bytes << a.toUtf8();
    QList<char *> argv;
    for (QByteArray &b : bytes)
        argv << b.data();
    Config settings;
    settings.parseCommandLine(int(argv.size()), argv.data());
    return settings;
}
