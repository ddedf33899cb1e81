#pragma once

class QString;

// QString::toDouble(), with a short way for the plain decimals that devices
// report ("-12.5", "  3.0"): those are read without Qt's locale machinery,
// which costs more than the rest of handling a reported flow. The result is
// the same double; anything else goes to toDouble() itself.
double decimalValue(const QString &text);
