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

void checkLine(const QString &line)
{
    const QString kept = stripComment(line);
    require(line.startsWith(kept), "comment removal keeps a prefix", line);
    if (kept.size() < line.size())
        require(line.at(kept.size()) == QLatin1Char('#'), "a comment starts at '#'", line);
    require(isBlankLine(line) == kept.simplified().isEmpty(), "blank line", line);

    // Every call consumes something until nothing but white space is left.
    QString rest = line;
    QString item;
    for (qsizetype calls = 0;; ++calls) {
        require(calls <= line.size() + 1, "the splitter ends", line);
        bool onlyWhiteSpace = true;
        for (const QChar c : std::as_const(rest))
            onlyWhiteSpace = onlyWhiteSpace && asciiWhiteSpace(c);
        const QString next = takeFirstItem(rest, item);
        require(rest.endsWith(next), "the rest is a tail of the line", line);
        if (onlyWhiteSpace) {
            require(item.isEmpty() && next.isEmpty(), "nothing left", line);
            break;
        }
        require(next.size() < rest.size(), "progress", line);
        qsizetype f = 0;
        while (asciiWhiteSpace(rest.at(f)))
            ++f;
        if (rest.at(f) == QLatin1Char('"')) {
            require(!item.contains(QLatin1Char('"')), "quoted item holds no quote", line);
        } else {
            require(!item.isEmpty(), "plain item not empty", line);
            for (const QChar c : std::as_const(item))
                require(!asciiWhiteSpace(c), "plain item holds no white space", line);
            require(rest.mid(f).startsWith(item), "plain item taken as written", line);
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
