#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "procedures/gastotals.h"

class QDateTime;

// The day's amount per controller and gas as CSV beside the data log, one
// file a day, rewritten whole at every full hour, at exit and at midnight.
class DailyTotalsFile
{
public:
    // "Plumvane-totals-YYYYMMDD.csv".
    static QString fileName(QDate day);
    // The CSV text: a header, then one row an entry with the amount in the unit.
    static QByteArray text(const QList<GasTotals::Entry> &entries, const QString &unit);
    // Writes through a temporary file, so a reader never sees half a day.
    static bool write(const QString &directory, QDate day, const QList<GasTotals::Entry> &entries,
                      const QString &unit, QString *error);
    // Until the next full hour of the wall clock; at least 1 ms.
    static qint64 msToNextFullHour(const QDateTime &now);
};
