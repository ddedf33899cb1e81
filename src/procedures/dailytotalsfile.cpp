/*
 * Turns gas totals into one day's CSV file and tells how long to wait for the next full hour.
 * write() takes the name from fileName() and the bytes from text(). Nothing is kept between calls,
 * so each write must be given all the entries the file is to hold.
 */
#include "procedures/dailytotalsfile.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>

namespace {

QString field(QString text)
{
    // A gas named "N2, dry" would split into two cells without the quotes.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')))
        return text;
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString DailyTotalsFile::fileName(QDate day)
{
    return QStringLiteral("Plumvane-totals-%1.csv").arg(day.toString(QStringLiteral("yyyyMMdd")));
}

QByteArray DailyTotalsFile::text(const QList<GasTotals::Entry> &entries, const QString &unit)
{
    QString csv = QStringLiteral("Controller,Gas,Amount (%1)\r\n").arg(unit);
    for (const GasTotals::Entry &e : entries)
        csv += field(e.controller) + QLatin1Char(',') + field(e.gas) + QLatin1Char(',') +
               QString::number(e.amount, 'f', 3) + QLatin1String("\r\n");
    return csv.toUtf8();
}

bool DailyTotalsFile::write(const QString &directory, QDate day,
                            const QList<GasTotals::Entry> &entries, const QString &unit,
                            QString *error)
{
    QSaveFile file(QDir(directory).filePath(fileName(day)));
    // The new file takes its place only at commit(), so a failure leaves the earlier one.
    if (!file.open(QIODevice::WriteOnly) || file.write(text(entries, unit)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

qint64 DailyTotalsFile::msToNextFullHour(const QDateTime &now)
{
    // At 14:59:30.250 intoHour is 3570250, which leaves 29750 ms; on the hour itself it is
    // 3600000.
    const QTime time = now.time();
    const qint64 intoHour = (time.minute() * 60 + time.second()) * 1000 + time.msec();
    return qMax<qint64>(1, 3600 * 1000 - intoHour);
}
