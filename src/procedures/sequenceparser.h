#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include "procedures/sequence.h"
#include "procedures/sequenceproblem.h"

// Reads a sequence file in the configuration's item-line style: "#"
// comments, double quotes, INCLUDE (relative to the working directory), one
// step a line, REPEAT and ON_ABORT blocks closed by END.
class SequenceParser
{
    Q_DECLARE_TR_FUNCTIONS(SequenceParser)

public:
    // Files nest at most this deep; a file and a sequence are bounded too.
    static constexpr int maxIncludeDepth = 16;
    static constexpr qint64 maxFileBytes = 1 << 20;
    static constexpr int maxLines = 10000;
    static constexpr int maxRepeat = 1000;

    Sequence parse(const QString &path);
    // From text, as if read from a file of that name (INCLUDE still reads files).
    Sequence parseText(const QString &text, const QString &fileName);
    const QList<SequenceProblem> &problems() const { return found; }

private:
    struct Line
    {
        QString file;
        qsizetype number = 0;
        QStringList items;
        QString text;
    };

    void readFile(const QString &path, const QString &from, qsizetype fromLine);
    void readText(const QString &text, const QString &file);
    Sequence build(const QString &path);
    bool parseStep(const Line &line, SequenceStep &step);
    bool takeNumbers(const Line &line, int first, SequenceStep &step);
    void problem(const Line &line, const QString &text);
    void problem(const QString &file, qsizetype number, const QString &text);

    QList<Line> lines;
    QStringList openChain;
    QList<SequenceProblem> found;
};
