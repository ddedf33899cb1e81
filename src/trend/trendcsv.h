#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class DataLogReader;
class QIODevice;

// Writes a data log as comma-separated values that spreadsheets read as they
// are: a header "time,unix_seconds,NAME,...", then one row per data line with
// the local time (ISO 8601, milliseconds) first.
class TrendCsv
{
    Q_DECLARE_TR_FUNCTIONS(TrendCsv)

public:
    // Writes what the reader has left; false, with *error, when writing fails.
    static bool write(DataLogReader &reader, QIODevice &out, QString *error);
    static QByteArray field(const QString &text);
};
