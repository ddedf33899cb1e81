#pragma once

#include <QString>

// One time-stamped line on standard error; the run and check scripts read it.
void deviceLog(const QString &text);
