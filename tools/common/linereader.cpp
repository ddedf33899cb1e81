/*
 * Splits arriving chunks of bytes into lines, carrying an unfinished line from one feed call to
 * the next. A line that outgrows the limit is dropped and counted, and its remaining bytes are
 * passed over until its line feed arrives.
 */
#include "common/linereader.h"

#include <QtGlobal>

LineReader::LineReader(qsizetype maxLineBytes) : maxLine(maxLineBytes) {}

QByteArrayList LineReader::feed(const QByteArray &bytes)
{
    QByteArrayList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype lineFeed = bytes.indexOf('\n', start);
        const qsizetype end = lineFeed < 0 ? bytes.size() : lineFeed;
        if (!skipping) {
            // One byte over the limit is enough to know the line is too long.
            const qsizetype room = maxLine + 1 - buffer.size();
            // With a limit of 4, "abcdef\nxy\n" appends five bytes, drops that line and still
            // returns "xy".
            buffer.append(bytes.constData() + start, qMin(end - start, room));
            if (buffer.size() > maxLine) {
                skipping = true;
                buffer.clear();
                ++dropped;
            }
        }
        if (lineFeed < 0)
            break;
        if (!skipping)
            lines << buffer;
        buffer.clear();
        skipping = false;
        start = lineFeed + 1;
    }
    return lines;
}

QByteArray LineReader::takePartial()
{
    QByteArray rest;
    rest.swap(buffer);
    // Input after this call starts a new line, even if an overlong one was being skipped.
    skipping = false;
    return rest;
}

int LineReader::takeDroppedCount()
{
    const int count = dropped;
    dropped = 0;
    return count;
}
