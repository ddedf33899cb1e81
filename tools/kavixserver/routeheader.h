#pragma once

#include <QString>

class QByteArray;

// Sender, receiver and command of a routed line, read as the panel reads them:
// bytes simplified, the receiver ending at the line's first blank.
struct RouteHeader
{
    static RouteHeader parse(const QByteArray &line);

    bool valid = false;
    QString from;
    QString fromNode;
    QString to;
    QString toNode;
    // Command word and parameters, as one simplified text.
    QString body;
    QString cmd;
    QString firstParam;
};
