#pragma once

#include <QByteArray>
#include <QByteArrayList>

// Cuts a byte stream into lines while holding at most one line's worth of it:
// a line longer than the limit is skipped whole and the lines after it survive.
class LineReader
{
public:
    explicit LineReader(qsizetype maxLineBytes);

    // Complete lines found so far, without their line feed.
    QByteArrayList feed(const QByteArray &bytes);
    // What is left after the last line feed, e.g. at end of input.
    QByteArray takePartial();
    qsizetype pendingBytes() const { return buffer.size(); }
    // Overlong lines skipped since the last call.
    int takeDroppedCount();

private:
    qsizetype maxLine;
    QByteArray buffer;
    bool skipping = false;
    int dropped = 0;
};
