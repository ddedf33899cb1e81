/*
 * Defines the link's and devices' logging categories.
 */
#include "link/linktrace.h"

// Debug messages stay off until logging rules enable them.
Q_LOGGING_CATEGORY(linkTrace, "plumvane.link", QtInfoMsg)
Q_LOGGING_CATEGORY(deviceTrace, "plumvane.devices", QtInfoMsg)
