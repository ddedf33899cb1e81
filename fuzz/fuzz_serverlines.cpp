// The server's line handling: the line reader that cuts each connection's bytes
// into bounded lines, and the route header read from every line. The input's
// first byte sets the line limit (1 to 256 bytes, so that long lines are
// common); the rest is a byte stream cut into writes and shared between two
// senders by the bytes 0x01 (next write goes to the other sender) and 0x02
// (cut here). Checked for every input:
// - every way of cutting a sender's bytes (at once, at every byte, as written)
//   gives the same lines, drop count and partial rest as a plain model: lines
//   end at a line feed, and one longer than the limit is dropped whole;
// - taking them one at a time from a buffering device, as the panel does,
//   gives the same lines and drop count;
// - the senders' lines never mix;
// - a route header that is valid rebuilds the simplified line, names nodes
//   without "." and a receiver without blanks.
#include <cstddef>
#include <cstdint>

#include <QBuffer>
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include "link/linereader.h"
#include "fuzzsupport.h"
#include "kavixserver/routeheader.h"

namespace {

struct Cut
{
    QByteArrayList lines;
    int dropped = 0;
    QByteArray partial;

    bool operator==(const Cut &other) const
    {
        return lines == other.lines && dropped == other.dropped && partial == other.partial;
    }
};

Cut model(const QByteArray &bytes, qsizetype limit)
{
    Cut cut;
    QByteArrayList pieces = bytes.split('\n');
    const QByteArray last = pieces.takeLast();
    for (const QByteArray &piece : std::as_const(pieces)) {
        if (piece.size() > limit)
            ++cut.dropped;
        else
            cut.lines << piece;
    }
    // A rest already too long is dropped, and so counted, before its line feed.
    if (last.size() > limit)
        ++cut.dropped;
    else
        cut.partial = last;
    return cut;
}

Cut read(const QByteArrayList &writes, qsizetype limit)
{
    LineReader reader(limit);
    Cut cut;
    for (const QByteArray &write : writes) {
        cut.lines += reader.feed(write);
        require(reader.pendingBytes() <= limit, "reader holds at most one line");
    }
    cut.dropped = reader.takeDroppedCount();
    cut.partial = reader.takePartial();
    return cut;
}

// The panel's way: lines taken one at a time from a device that buffers them.
Cut pull(QByteArray bytes, qsizetype limit)
{
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    LineReader reader(limit);
    Cut cut;
    QByteArrayView line;
    while (reader.readLine(&device, &line)) {
        require(line.size() <= limit, "pulled line within the limit");
        cut.lines << line.toByteArray();
    }
    cut.dropped = reader.takeDroppedCount();
    return cut;
}

QByteArrayList everyByte(const QByteArray &bytes)
{
    QByteArrayList writes;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        writes << bytes.mid(i, 1);
    return writes;
}

void checkHeader(const QByteArray &line)
{
    const RouteHeader header = RouteHeader::parse(line);
    if (!header.valid)
        return;
    const QString text = QString::fromUtf8(line.simplified());
    require(header.from + QLatin1Char('>') + header.to + QLatin1Char(' ') + header.body == text,
            "header rebuilds the line", text);
    require(!header.fromNode.contains(QLatin1Char('.')) &&
                !header.toNode.contains(QLatin1Char('.')),
            "node names hold no sub-node", text);
    require(!header.to.contains(QLatin1Char(' ')) && !header.from.contains(QLatin1Char('>')),
            "receiver without blanks, sender without '>'", text);
    require(header.body.startsWith(header.cmd), "command starts the body", text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype limit = 1 + data[0];
    QByteArrayList writes[2];
    QByteArray streams[2];
    int sender = 0;
    QByteArray write;
    const auto endWrite = [&] {
        if (!write.isEmpty())
            writes[sender] << write;
        write.clear();
    };
    for (size_t i = 1; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\x01' || c == '\x02') {
            endWrite();
            if (c == '\x01')
                sender = 1 - sender;
            continue;
        }
        write += c;
        streams[sender] += c;
    }
    endWrite();
    for (int s = 0; s < 2; ++s) {
        const Cut expected = model(streams[s], limit);
        require(read({streams[s]}, limit) == expected, "whole stream as the model");
        require(read(writes[s], limit) == expected, "interleaved writes as the model");
        require(read(everyByte(streams[s]), limit) == expected, "byte by byte as the model");
        const Cut pulled = pull(streams[s], limit);
        require(pulled.lines == expected.lines && pulled.dropped == expected.dropped,
                "pulled from a device as the model");
        for (const QByteArray &line : expected.lines)
            checkHeader(line);
    }
    return 0;
}
