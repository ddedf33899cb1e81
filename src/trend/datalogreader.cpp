/*
 * Streams a tab-separated log through one buffer that is refilled in chunks, so the file is not
 * loaded whole. open() must succeed first: it reads the header, whose device count fixes how many
 * columns a data line must have. next() then takes raw lines until one parses: seconds, one number
 * per device, and a closing time stamp. The texts handed out are views into the buffer, so the
 * next read can invalidate them.
 */
#include "trend/datalogreader.h"

#include <charconv>
#include <cstring>

namespace {

constexpr qsizetype chunkSize = 1 << 20;
// Far beyond any plant; a longer "line" is no data line and must not fill the memory.
constexpr qsizetype maxLineLength = 16 << 20;

// The time stamp up to its fraction of a second; 0 stands for a digit.
constexpr char stampPattern[] = "# 00/00/00 00.00.00.";
// Less one for the terminating null of the literal.
constexpr qsizetype stampPrefixLength = sizeof(stampPattern) - 1;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

QByteArrayView withoutCarriageReturn(QByteArrayView line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

// The whole field must be a number: from_chars stops at the first character that does not fit, so
// "12x" fails on the end check. It also takes no leading space or plus sign and ignores the
// locale.
bool parseInteger(QByteArrayView text, qint64 *value)
{
    const char *end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, *value);
    return !text.isEmpty() && result.ec == std::errc() && result.ptr == end;
}

bool parseNumber(QByteArrayView text, double *value)
{
    const char *end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, *value);
    return !text.isEmpty() && result.ec == std::errc() && result.ptr == end;
}

// Qt writes the stamp's "zz" as its fraction of a second twice over ("12"
// for 120 ms gives "1212"); a single copy is read as well.
bool parseStampMilliseconds(QByteArrayView stamp, int *milliseconds)
{
    if (stamp.size() <= stampPrefixLength)
        return false;
    for (qsizetype i = 0; i < stampPrefixLength; ++i) {
        const char wanted = stampPattern[i];
        if (wanted == '0' ? !isDigit(stamp.at(i)) : stamp.at(i) != wanted)
            return false;
    }
    QByteArrayView fraction = stamp.sliced(stampPrefixLength);
    for (const char c : fraction)
        if (!isDigit(c))
            return false;
    // "1212" has equal halves and becomes "12", while "123" has an odd length and stays whole.
    const qsizetype half = fraction.size() / 2;
    if (fraction.size() % 2 == 0 && fraction.first(half) == fraction.sliced(half))
        fraction = fraction.first(half);
    if (fraction.size() > 3)
        return false;
    int value = 0;
    // Missing digits count as zeros on the right, as in a decimal fraction: "12" gives 120 and "5"
    // gives 500.
    for (qsizetype i = 0; i < 3; ++i)
        value = value * 10 + (i < fraction.size() ? fraction.at(i) - '0' : 0);
    *milliseconds = value;
    return true;
}

} // namespace

bool DataLogReader::open(const QString &path)
{
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = tr("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    QByteArrayView header;
    if (!nextRawLine(&header)) {
        // A skipped line here means that an overlong first line was dropped, so the file was not
        // empty.
        if (error.isEmpty() && skipped == 0)
            error = tr("%1 is not a data log: it is empty").arg(path);
        else if (error.isEmpty())
            error =
                tr("%1 is not a data log: its first line does not begin with \"#Time\"").arg(path);
        return false;
    }
    header = withoutCarriageReturn(header);
    if (header != QByteArrayView("#Time") && !header.startsWith("#Time\t")) {
        error = tr("%1 is not a data log: its first line does not begin with \"#Time\"").arg(path);
        return false;
    }
    deviceNames = QString::fromUtf8(header).split(QLatin1Char('\t'));
    // Drops "#Time", so that a name's index is also the index of its value in a data line.
    deviceNames.removeFirst();
    return true;
}

// A rejected line may already have overwritten part of `line`; its content counts only when this
// returns true.
bool DataLogReader::next(DataLogLine &line)
{
    QByteArrayView raw;
    while (nextRawLine(&raw)) {
        if (parse(withoutCarriageReturn(raw), line)) {
            ++accepted;
            return true;
        }
        ++skipped;
    }
    return false;
}

bool DataLogReader::parse(QByteArrayView line, DataLogLine &out) const
{
    const qsizetype columns = deviceNames.size();
    out.values.resize(columns);
    out.texts.resize(columns);
    // -1 stands for the seconds field, 0 to columns - 1 for the devices, and columns for the
    // stamp. With two devices a line therefore has exactly four fields.
    qsizetype column = -1;
    qsizetype from = 0;
    while (true) {
        const qsizetype tab = line.indexOf('\t', from);
        const QByteArrayView field = line.sliced(from, (tab < 0 ? line.size() : tab) - from);
        if (column < 0) {
            if (!parseInteger(field, &out.seconds))
                return false;
        } else if (column < columns) {
            if (!parseNumber(field, &out.values[column]))
                return false;
            out.texts[column] = field;
        } else {
            // The stamp must be the last field; a further tab rejects the line.
            return tab < 0 && parseStampMilliseconds(field, &out.milliseconds);
        }
        // The line ended before its stamp, as a line cut off in writing does.
        if (tab < 0)
            return false;
        ++column;
        from = tab + 1;
    }
}

bool DataLogReader::nextRawLine(QByteArrayView *line)
{
    while (true) {
        const char *begin = buffer.constData() + start;
        const qsizetype available = buffer.size() - start;
        const void *newline = std::memchr(begin, '\n', size_t(available));
        if (newline) {
            const qsizetype length = static_cast<const char *>(newline) - begin;
            start += length + 1;
            // This newline ends the overlong line, so what precedes it is the rest of that line
            // and is not returned.
            if (discarding) {
                discarding = false;
                continue;
            }
            *line = QByteArrayView(begin, length);
            return true;
        }
        if (atEnd) {
            start = buffer.size();
            // At the end of the file, the rest of an overlong line is dropped too.
            if (available == 0 || discarding)
                return false;
            // The last line may lack its line end.
            *line = QByteArrayView(begin, available);
            return true;
        }
        // Reached only when the buffer holds no newline. The line is counted once, however many
        // more buffers it fills.
        if (available > maxLineLength) {
            // No data line is that long: drop it up to its end.
            if (!discarding)
                ++skipped;
            discarding = true;
            buffer.clear();
            start = 0;
        }
        if (!fill())
            return false;
    }
}

bool DataLogReader::fill()
{
    // Moves the unread rest to the front so that a line split between two chunks becomes whole.
    // This is what invalidates views handed out earlier.
    buffer.remove(0, start);
    start = 0;
    const qsizetype had = buffer.size();
    buffer.resize(had + chunkSize);
    const qint64 got = file.read(buffer.data() + had, chunkSize);
    if (got < 0) {
        buffer.resize(had);
        error = tr("cannot read %1: %2").arg(file.fileName(), file.errorString());
        atEnd = true;
        return false;
    }
    buffer.resize(had + got);
    // Still returns true at the end, so that nextRawLine() goes round once more and can deliver a
    // last line without its newline.
    if (got == 0)
        atEnd = true;
    return true;
}
