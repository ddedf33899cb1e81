/*
 * Splits a line into items, one call at a time: `takeFirstItem` gives the first item and returns
 * what follows it, to be passed in again for the next. From `A "b c" d` it takes `A`, then `b c`,
 * then `d`. Comments are not looked for there, so a caller cuts them off first with
 * `stripComment`.
 */
#include "config/itemline.h"

#include <QDebug>

namespace {

// What "\s" matches without Unicode properties: blank, tab, LF, VT, FF, CR.
// A scan, not a regular expression, which finds nothing in a string that is
// not valid UTF-16.
bool isItemSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

qsizetype indexWhereSpaceIs(const QString &line, qsizetype from, bool space)
{
    for (qsizetype i = from; i < line.size(); ++i)
        if (isItemSpace(line.at(i)) == space)
            return i;
    return -1;
}

} // namespace

QString stripComment(const QString &line)
{
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            inQuotes = !inQuotes;
        else if (c == QLatin1Char('#') && !inQuotes)
            return line.left(i);
    }
    return line;
}

bool isBlankLine(const QString &line)
{
    return stripComment(line).simplified().isEmpty();
}

QString takeFirstItem(const QString &line, QString &item)
{
    // The returned rest keeps its leading blanks, which are skipped here on the next call.
    const qsizetype f = indexWhereSpaceIs(line, 0, false);
    if (f < 0) {
        item.clear();
        return QString();
    }
    if (line.at(f) == QLatin1Char('"')) {
        const qsizetype p = line.indexOf(QLatin1Char('"'), f + 1);
        if (p < 0) {
            qDebug().noquote()
                << QStringLiteral(
                       "In a line [%1] item is started from quote but not ended by quote")
                       .arg(line);
            // Without a closing quote the remainder of the line becomes the item and nothing is
            // left to read.
            item = line.mid(f + 1);
            return QString();
        }
        // `item` is written before the rest is cut from `line`, so the two must not be the same
        // string. An empty pair of quotes gives an empty item.
        item = line.mid(f + 1, p - f - 1);
        return line.mid(p + 1);
    }
    const qsizetype w = indexWhereSpaceIs(line, f, true);
    QString rest;
    if (w < 0) {
        item = line.mid(f);
    } else {
        item = line.mid(f, w - f);
        rest = line.mid(w);
    }
    // Only reported; the item keeps its closing quote.
    if (item.endsWith(QLatin1Char('"')))
        qDebug().noquote()
            << QStringLiteral("In a line [%1] item is started from not quote but ended by quote")
                   .arg(line);
    return rest;
}
