#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

class QIODevice;

// Cuts a byte stream into lines while holding at most one line's worth of it:
// a line longer than the limit (line feed not counted) is skipped whole and
// the lines after it survive.
class LineReader
{
public:
    explicit LineReader(qsizetype maxLineBytes);

    // Complete lines found so far, without their line feed.
    QByteArrayList feed(const QByteArray &bytes);
    // What is left after the last line feed, e.g. at end of input.
    QByteArray takePartial();
    qsizetype pendingBytes() const { return buffer.size(); }

    // For a device that buffers what it receives (a socket): lines stay in the
    // device until taken, one at a time. True when a line or a part of an
    // overlong one can be taken now.
    bool lineWaiting(const QIODevice *device) const;
    // The next whole line, without its line feed, valid until the next call;
    // false when none is complete yet.
    bool readLine(QIODevice *device, QByteArrayView *line);

    // Overlong lines skipped since the last call.
    int takeDroppedCount();
    qsizetype maxLineBytes() const { return maxLine; }

private:
    bool skipToLineEnd(QIODevice *device);

    qsizetype maxLine;
    QByteArray buffer;
    // One for every line read from a device: no allocation per line.
    QByteArray lineBuffer;
    bool skipping = false;
    int dropped = 0;
};
