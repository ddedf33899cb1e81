#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class ConfigFiles;

// Settings from the command line and the configuration files. Filled once at
// start-up, read while the plant is built.
class Config
{
public:
    // Included files nest at most this deep below the file read.
    static constexpr int maxIncludeDepth = 64;

    void parseCommandLine(int argc, char **argv);
    bool readFile(const QString &path);
    QString value(const QString &key, const QString &defaultValue) const;
    QStringList valueLines(const QString &key) const;
    // A line of a key with where it stands (no file for the command line).
    struct Line
    {
        QString rest;
        QString file;
        qsizetype number = 0;
        QString key;
    };
    QList<Line> lines(const QString &key) const;
    // Every line in reading order, the command line's first.
    QList<Line> allLines() const;
    // Lines the reading could not follow (an INCLUDE that fails), the
    // reason in `rest`.
    QList<Line> problems() const { return readProblems; }
    // Forgets every setting; for tests that build several plants in one run.
    void clear();
    // Files are read through `files` from now on (not owned); nullptr: the
    // file system again.
    void setFiles(const ConfigFiles *files);

private:
    void store(const QString &key, const QString &value, const QString &rest,
               const QString &file = QString(), qsizetype lineNumber = 0);
    bool readFile(const QString &path, QStringList &openChain);
    void include(const QString &path, QStringList &openChain, const QString &from,
                 qsizetype lineNumber);

    const ConfigFiles *files = nullptr;
    QList<Line> readProblems;
    // Position of each key in `keys`, so that storing stays linear.
    QHash<QString, qsizetype> keyIndex;
    QStringList keys;
    QStringList latestValues;
    QStringList latestRests;
    QStringList lineKeys;
    QStringList lineRests;
    QStringList lineFiles;
    QList<qsizetype> lineNumbers;
};

extern Config config;
