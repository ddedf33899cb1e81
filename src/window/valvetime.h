#pragma once

class QString;
class aValve;

// Sets a valve's time to open (or to close) as the plant description does:
// through the valve's setter, with its countdown field shown and a line in
// the message log, followed by the note when there is one.
void setValveTime(aValve *valve, bool opening, double minutes, const QString &note);

// The minutes set for a valve's timed opening (or closing); 0 when it is off.
double valveTimeMinutes(const aValve *valve, bool opening);
