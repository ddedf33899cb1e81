#pragma once

#include <QMetaType>
#include <QString>

// The link to the server came up (ready: authenticated) or went down.
struct LinkChange
{
    bool up = false;
    // The first time up, or up again after a loss.
    bool again = false;
    // "host:port".
    QString server;
    // Milliseconds since the epoch.
    qint64 at = 0;
};

Q_DECLARE_METATYPE(LinkChange)
