#include "config/itemline.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

const QRegularExpression &whiteSpace()
{
    static const QRegularExpression re(QStringLiteral("\\s"));
    return re;
}

const QRegularExpression &nonWhiteSpace()
{
    static const QRegularExpression re(QStringLiteral("\\S"));
    return re;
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
    const qsizetype f = line.indexOf(nonWhiteSpace());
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
            item = line.mid(f + 1);
            return QString();
        }
        item = line.mid(f + 1, p - f - 1);
        return line.mid(p + 1);
    }
    const qsizetype w = line.indexOf(whiteSpace(), f);
    QString rest;
    if (w < 0) {
        item = line.mid(f);
    } else {
        item = line.mid(f, w - f);
        rest = line.mid(w);
    }
    if (item.endsWith(QLatin1Char('"')))
        qDebug().noquote()
            << QStringLiteral("In a line [%1] item is started from not quote but ended by quote")
                   .arg(line);
    return rest;
}
