#pragma once

#include <QString>

// Something wrong in a sequence file, at the line it stands on.
struct SequenceProblem
{
    QString file;
    qsizetype line = 0;
    QString text;

    QString toString() const { return QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(text); }
    bool operator==(const SequenceProblem &other) const
    {
        return file == other.file && line == other.line && text == other.text;
    }
};
