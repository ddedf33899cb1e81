#include "link/linereader.h"

#include <QIODevice>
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
    skipping = false;
    return rest;
}

bool LineReader::lineWaiting(const QIODevice *device) const
{
    // A line's worth without a line feed is known to be too long at once, so
    // the device's buffer never fills up with it.
    return skipping || device->canReadLine() || device->bytesAvailable() > maxLine;
}

bool LineReader::readLine(QIODevice *device, QByteArrayView *line)
{
    while (lineWaiting(device)) {
        if (skipping && !skipToLineEnd(device))
            return false;
        if (!lineWaiting(device))
            return false;
        // The line feed and the terminator QIODevice writes after it.
        lineBuffer.resize(maxLine + 2);
        const qint64 length = device->readLine(lineBuffer.data(), lineBuffer.size());
        if (length > 0 && lineBuffer.at(length - 1) == '\n') {
            *line = QByteArrayView(lineBuffer.constData(), length - 1);
            return true;
        }
        if (length <= 0)
            return false;
        // A piece of a longer line could carry anything, a forged sender too.
        skipping = true;
        ++dropped;
    }
    return false;
}

// Reads on to the line feed of a line found too long; false while it has not come.
bool LineReader::skipToLineEnd(QIODevice *device)
{
    char chunk[4096];
    while (device->bytesAvailable() > 0) {
        const qint64 length = device->readLine(chunk, sizeof chunk);
        if (length <= 0)
            return false;
        if (chunk[length - 1] == '\n') {
            skipping = false;
            return true;
        }
    }
    return false;
}

int LineReader::takeDroppedCount()
{
    const int count = dropped;
    dropped = 0;
    return count;
}
