#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Config;
class PlantDescription;

// Every configuration line the start-up skips or doubts, with its file and
// line: unknown keywords, numbers that do not read as a whole, INCLUDE
// files that cannot be read, references to missing devices, and each
// "Skipping KEYWORD [line] : reason" of the message log, and a users file
// the start would refuse.
class ConfigProblems
{
public:
    struct Problem
    {
        QString file;
        qsizetype line = 0;
        QString text;
        // Already written to the message log by the part that skips it.
        bool logged = false;
    };

    static ConfigProblems of(const Config &config);
    static ConfigProblems of(const Config &config, const PlantDescription &plant);

    const QList<Problem> &list() const { return problems; }
    qsizetype count() const { return problems.size(); }
    bool isEmpty() const { return problems.isEmpty(); }
    // "FILE:LINE: TEXT", one per problem.
    QStringList messages() const;
    static QString message(const Problem &problem);
    // The keywords some part of the program reads.
    static const QStringList &knownKeywords();

private:
    void add(const QString &file, qsizetype line, const QString &text, bool logged = false);
    void findUnknownKeywords(const Config &config);
    void findBadNumbers(const Config &config);
    void findPlantSkips(const PlantDescription &plant);
    void findSensorSkips(const Config &config, const PlantDescription &plant);
    void findUsersFileProblem(const Config &config);
    void putInReadingOrder(const Config &config);

    QList<Problem> problems;
};
