#include "link/decimal.h"

#include <charconv>

#include <QString>

namespace {

constexpr qsizetype maxPlainLength = 40;

} // namespace

double decimalValue(const QString &text)
{
    // toDouble() skips white space around the number; blanks are all a
    // padded display text has.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    // The length limit also guards the buffer below, which takes at most one char per character of
    // the number.
    if (end - begin == 0 || end - begin > maxPlainLength)
        return text.toDouble();

    char plain[maxPlainLength];
    qsizetype length = 0;
    qsizetype i = begin;
    if (text.at(i) == QLatin1Char('-'))
        plain[length++] = text.at(i++).toLatin1();
    int whole = 0;
    int fraction = 0;
    bool point = false;
    for (; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            ++(point ? fraction : whole);
        else if (c == u'.' && !point)
            point = true;
        else
            return text.toDouble();
        plain[length++] = char(c);
    }
    // Digits are needed before the point and, if there is one, after it: "5." and ".5" take the
    // long way.
    if (whole == 0 || (point && fraction == 0))
        return text.toDouble();
    double value = 0;
    const auto [rest, error] = std::from_chars(plain, plain + length, value);
    if (error != std::errc() || rest != plain + length)
        return text.toDouble();
    return value;
}
