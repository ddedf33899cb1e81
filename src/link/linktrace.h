#pragma once

#include <QLoggingCategory>

// The developer traces of the link ("plumvane.link": events sent, attempts,
// keys, unknown commands) and of the devices ("plumvane.devices"), off
// unless asked for, for example with QT_LOGGING_RULES="plumvane.*.debug=true";
// while off, their texts are not even made.
Q_DECLARE_LOGGING_CATEGORY(linkTrace)
Q_DECLARE_LOGGING_CATEGORY(deviceTrace)
