#pragma once

#include <cstring>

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
    qsizetype limitBytes() const { return limit; }
    // The bytes append() queues for these parts.
    template <typename... Parts> static qsizetype lineSize(const Parts &...parts)
    {
        return (viewOf(parts).size() + ... + 1);
    }

    // Appends the parts and a line feed; returns how many old lines were lost.
    template <typename... Parts> int append(const Parts &...parts)
    {
        const qsizetype at = bytes.size();
        bytes.resize(at + lineSize(parts...));
        char *to = bytes.data() + at;
        ((to = copy(to, viewOf(parts))), ...);
        *to = '\n';
        return pendingBytes() > limit ? dropOldest() : 0;
    }
    void consume(qsizetype count);

private:
    static QByteArrayView viewOf(const char &c) { return QByteArrayView(&c, 1); }
    static QByteArrayView viewOf(QByteArrayView bytes) { return bytes; }
    static char *copy(char *to, QByteArrayView bytes)
    {
        // An empty part may have no data at all.
        if (!bytes.isEmpty())
            std::memcpy(to, bytes.data(), size_t(bytes.size()));
        return to + bytes.size();
    }
    int dropOldest();

    qsizetype limit;
    QByteArray bytes;
    // Sent bytes still at the front, removed in bulk.
    qsizetype head = 0;
};
