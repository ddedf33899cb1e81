#pragma once

#include <cstdio>

#include <QString>

// Rows of the benchmark table in Markdown: figure, Plumvane, floor, ratio,
// target, verdict. bench/run prints the header once.
class ReportTable
{
public:
    static void row(const QString &figure, const QString &measured, const QString &floor,
                    const QString &ratio, const QString &target, const QString &verdict)
    {
        std::printf("| %s | %s | %s | %s | %s | %s |\n", qPrintable(figure), qPrintable(measured),
                    qPrintable(floor), qPrintable(ratio), qPrintable(target), qPrintable(verdict));
        std::fflush(stdout);
    }
    static QString number(double value, int digits = 3)
    {
        return QString::number(value, 'g', digits);
    }
    static QString times(double ratio) { return number(ratio) + QStringLiteral("×"); }
    static QString verdict(bool met)
    {
        return met ? QStringLiteral("met") : QStringLiteral("MISSED");
    }
};
