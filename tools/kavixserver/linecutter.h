#pragma once

#include <cstring>

#include <QByteArray>
#include <QByteArrayView>

// Cuts a byte stream into lines where they lie, copying only a line that
// spans two reads. Same lines as LineReader: one longer than the limit is
// skipped whole and the lines after it survive.
class LineCutter
{
public:
    explicit LineCutter(qsizetype maxLineBytes) : maxLine(maxLineBytes) {}

    // Calls `take(QByteArrayView)` for every complete line, without its line
    // feed, while `go()` holds.
    template <typename Take, typename Go>
    void feed(const char *data, qsizetype size, Take &&take, Go &&go)
    {
        qsizetype pos = 0;
        while (pos < size && go()) {
            const auto *found =
                static_cast<const char *>(std::memchr(data + pos, '\n', size_t(size - pos)));
            const qsizetype end = found ? found - data : size;
            if (!skipping && partial.isEmpty() && found) {
                if (end - pos > maxLine)
                    ++dropped;
                else
                    take(QByteArrayView(data + pos, end - pos));
            } else if (!skipping) {
                const qsizetype room = maxLine + 1 - partial.size();
                partial.append(data + pos, qMin(end - pos, room));
                if (partial.size() > maxLine) {
                    skipping = true;
                    partial.clear();
                    ++dropped;
                } else if (found) {
                    take(QByteArrayView(partial));
                    partial.clear();
                }
            }
            if (!found)
                return;
            skipping = false;
            pos = end + 1;
        }
    }

    qsizetype pendingBytes() const { return partial.size(); }
    // Overlong lines skipped since the last call.
    int takeDroppedCount()
    {
        const int count = dropped;
        dropped = 0;
        return count;
    }

private:
    qsizetype maxLine;
    QByteArray partial;
    bool skipping = false;
    int dropped = 0;
};
