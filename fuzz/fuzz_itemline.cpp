// Item lines: comments, blank lines and the item splitter.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "config/itemline.h"
#include "fuzzsupport.h"

namespace {

bool asciiWhiteSpace(QChar c)
{
    return c == QLatin1Char(' ') || (c.unicode() >= 9 && c.unicode() <= 13);
}

// Every check is linear in the line, or a comparison done by Qt: a walk that
// rescanned the rest at each item made long lines of many items quadratic in
// instrumented code, and most of the time went there.
void checkLine(const QString &line)
{
    const QStringView whole(line);
    const QString kept = stripComment(line);
    require(kept.size() <= line.size() && whole.left(kept.size()) == kept,
            "comment removal keeps a prefix", line);
    if (kept.size() < line.size())
        require(line.at(kept.size()) == QLatin1Char('#'), "a comment starts at '#'", line);
    require(isBlankLine(line) == kept.simplified().isEmpty(), "blank line", line);

    // Past the last character that is not white space no item may start.
    qsizetype end = line.size();
    while (end > 0 && asciiWhiteSpace(line.at(end - 1)))
        --end;
    QString rest = line;
    QString item;
    for (qsizetype calls = 0;; ++calls) {
        require(calls <= line.size() + 1, "the splitter ends", line);
        const qsizetype at = line.size() - rest.size();
        const QString next = takeFirstItem(rest, item);
        require(next.size() <= rest.size() && whole.right(next.size()) == next,
                "the rest is a tail of the line", line);
        if (at >= end) {
            require(item.isEmpty() && next.isEmpty(), "nothing left", line);
            break;
        }
        require(next.size() < rest.size(), "progress", line);
        qsizetype f = at;
        while (asciiWhiteSpace(line.at(f)))
            ++f;
        if (line.at(f) == QLatin1Char('"')) {
            require(!item.contains(QLatin1Char('"')), "quoted item holds no quote", line);
        } else {
            require(!item.isEmpty(), "plain item not empty", line);
            require(whole.mid(f).startsWith(item), "plain item taken as written", line);
            for (const QChar c : std::as_const(item))
                require(!asciiWhiteSpace(c), "plain item holds no white space", line);
        }
        rest = next;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto *chars = reinterpret_cast<const char *>(data);
    checkLine(QString::fromUtf8(chars, static_cast<qsizetype>(size)));
    checkLine(rawUtf16(chars, static_cast<qsizetype>(size)));
    return 0;
}
