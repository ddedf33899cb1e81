/*
 * Streams the lines a log reader has left into CSV text, gathered in a buffer that goes to the
 * device in large blocks. The text of the current second is cached, as neighbouring lines often
 * share it, and only the milliseconds are formatted per row.
 */
#include "trend/trendcsv.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QIODevice>

#include "csv/csvfield.h"
#include "trend/datalogreader.h"

namespace {

constexpr qsizetype flushSize = 1 << 20;

// Local time of a second; time zones move by whole seconds, so the
// milliseconds are appended to it.
class SecondText
{
public:
    // The returned reference holds until the next call with another second.
    const QByteArray &of(qint64 seconds)
    {
        if (!valid || seconds != second) {
            text = QDateTime::fromMSecsSinceEpoch(seconds * 1000)
                       .toString(QStringLiteral("yyyy-MM-ddThh:mm:ss."))
                       .toLatin1();
            second = seconds;
            valid = true;
        }
        return text;
    }

private:
    bool valid = false;
    qint64 second = 0;
    QByteArray text;
};

void appendMilliseconds(QByteArray &row, int milliseconds)
{
    // Three digits with leading zeros, for 0 to 999: 47 gives "047".
    row += char('0' + milliseconds / 100);
    row += char('0' + milliseconds / 10 % 10);
    row += char('0' + milliseconds % 10);
}

} // namespace

QByteArray TrendCsv::field(const QString &text)
{
    return CsvField::of(text);
}

bool TrendCsv::write(DataLogReader &reader, QIODevice &out, QString *error)
{
    QByteArray text = "time,unix_seconds";
    for (const QString &name : reader.names())
        text += ',' + field(name);
    text += '\n';
    SecondText seconds;
    DataLogLine line;
    bool written = true;
    const auto flush = [&] {
        // After one failed or short write nothing more is written, and the row loop ends.
        written = written && out.write(text) == text.size();
        text.clear();
    };
    while (written && reader.next(line)) {
        text += seconds.of(line.seconds);
        appendMilliseconds(text, line.milliseconds);
        text += ',';
        text += QByteArray::number(line.seconds);
        for (const QByteArrayView value : std::as_const(line.texts)) {
            text += ',';
            // The reader's own text, so no digits are lost by way of a double.
            text += value;
        }
        text += '\n';
        if (text.size() >= flushSize)
            flush();
    }
    // Writes the last, partly filled block, or just the header when there are no rows.
    flush();
    if (!written)
        *error = tr("cannot write: %1").arg(out.errorString());
    else if (!reader.errorText().isEmpty())
        *error = reader.errorText();
    // A read error also gives false, though the rows before it are written.
    return written && reader.errorText().isEmpty();
}
