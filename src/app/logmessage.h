#pragma once

class QString;

// Appends one time-stamped line to "log.log" in the working directory.
void logMessage(const QString &text);
