#pragma once

#include <optional>

#include <QStringView>

// The value of a word that is wholly a finite decimal number: an optional
// sign, ASCII digits with at most one point, an optional exponent ("e" or
// "E", optional sign, digits). Anything else has no value: blanks, hex,
// a comma, trailing letters, "inf" and "nan", a number too large for a
// double, and one so small that it would come out as zero or denormal
// although it is not zero.
std::optional<double> strictNumber(QStringView word);
