#pragma once

class QString;

// Strips the "V" and "M" prefixes of a device reference in place and returns
// its kind: 2 (controller) with "M", 1 (valve) otherwise.
int parseDeviceRef(QString &ref);
