#pragma once

#include <QByteArray>
#include <QString>

// One value of a comma-separated file as spreadsheets read it: UTF-8, quoted
// (with doubled quotes) only when it holds a comma, a quote, a line break or
// blanks at either end.
class CsvField
{
public:
    static QByteArray of(const QString &text);
};
