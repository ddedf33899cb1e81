#include "config/strictnumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include <QByteArray>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isSign(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

// Digits from `at` on; returns how many, and whether any was not zero.
qsizetype skipDigits(QStringView word, qsizetype &at, bool &nonZero)
{
    const qsizetype from = at;
    for (; at < word.size() && isDigit(word.at(at)); ++at)
        nonZero = nonZero || word.at(at) != QLatin1Char('0');
    return at - from;
}

// The shape of the word alone; the value is left to the conversion.
bool isDecimalShape(QStringView word, bool &nonZero)
{
    qsizetype at = 0;
    if (at < word.size() && isSign(word.at(at)))
        ++at;
    qsizetype digits = skipDigits(word, at, nonZero);
    if (at < word.size() && word.at(at) == QLatin1Char('.')) {
        ++at;
        digits += skipDigits(word, at, nonZero);
    }
    if (digits == 0)
        return false;
    if (at < word.size() && (word.at(at) == QLatin1Char('e') || word.at(at) == QLatin1Char('E'))) {
        ++at;
        if (at < word.size() && isSign(word.at(at)))
            ++at;
        bool ignored = false;
        if (skipDigits(word, at, ignored) == 0)
            return false;
    }
    return at == word.size();
}

} // namespace

std::optional<double> strictNumber(QStringView word)
{
    bool nonZero = false;
    if (!isDecimalShape(word, nonZero))
        return std::nullopt;
    // from_chars takes no "+" and knows no locale.
    const QByteArray text = word.toLatin1();
    const qsizetype skip = text.startsWith('+') ? 1 : 0;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.constData() + skip, text.constData() + text.size(), value);
    if (error != std::errc() || end != text.constData() + text.size() || !std::isfinite(value))
        return std::nullopt;
    if (nonZero && std::fabs(value) < std::numeric_limits<double>::min())
        return std::nullopt;
    // "-0" is zero, not a number that shows as "-0".
    return value == 0 ? 0.0 : value;
}
