#pragma once

#include <functional>

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

// The configuration lines about users, local mode and confirmations. Read
// through functions, so this layer needs no configuration store.
struct AccessSettings
{
    Q_DECLARE_TR_FUNCTIONS(AccessSettings)

public:
    // One line of a key: what follows the key, and where the line stands
    // (no file for the command line).
    struct Line
    {
        QString rest;
        QString file;
        qsizetype number = 0;
    };
    // The value of the last line with the key; empty when there is none.
    using Value = std::function<QString(const QString &key)>;
    // Every line with the key, in reading order.
    using Lines = std::function<QList<Line>(const QString &key)>;

    static constexpr int defaultIdleLogoutMinutes = 10;

    // Empty: no users, the panel acts for whoever stands at it.
    QString usersFile;
    int idleLogoutMinutes = defaultIdleLogoutMinutes;
    bool remoteByDefault = true;
    QStringList confirmValves;
    bool confirmStopAllRelease = false;
    bool confirmRemote = false;

    // False with a message naming the key, and the file and line where it
    // stands, when a value makes no sense.
    static bool read(const Value &value, const Lines &lines, AccessSettings *settings,
                     QString *error);
};
