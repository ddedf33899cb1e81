#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The lines waiting for one receiver, bounded: past the limit the oldest
// whole lines go, never the one partly sent.
class LineQueue
{
public:
    explicit LineQueue(qsizetype limitBytes) : limit(limitBytes) {}

    qsizetype pendingBytes() const { return bytes.size() - head; }
    bool isEmpty() const { return head == bytes.size(); }
    const char *data() const { return bytes.constData() + head; }

    // Appends the parts and a line feed; returns how many old lines were lost.
    template <typename... Parts> int append(const Parts &...parts)
    {
        (bytes.append(parts), ...);
        bytes.append('\n');
        return pendingBytes() > limit ? dropOldest() : 0;
    }
    void consume(qsizetype count);

private:
    int dropOldest();

    qsizetype limit;
    QByteArray bytes;
    // Sent bytes still at the front, removed in bulk.
    qsizetype head = 0;
};
